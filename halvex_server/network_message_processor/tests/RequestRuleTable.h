#pragma once

#include <QList>

// Who may send a message, written down apart from the server's request
// table, as the decisions for the requesters of RequesterFixture: alice (an
// administrator and member), dave (the room's moderator), bob (a member,
// the author and the usual target), erin (a member) and carol (in no room,
// without global rights of her own); "+" allowed, "-" refused.
struct Who
{
    const char *name;
    const char *decisions;
};

inline constexpr Who anyone{"every logged-in user", "+++++"};
inline constexpr Who administrators{"active administrators", "+----"};
// Refused to others without naming the rights.
inline constexpr Who administratorsOfOtherAccounts{"active administrators, for another account",
                                                   "+----"};
inline constexpr Who members{"the room's members", "++++-"};
inline constexpr Who editors{"administrators, moderators and the message's author", "+++--"};
inline constexpr Who moderators{"administrators and moderators of the room", "++---"};
// The room lets its members leave.
inline constexpr Who moderatorsOrTheMemberLeaving{"administrators, moderators and the member leaving",
                                                  "+++--"};
inline constexpr Who selfOrAdministrators{"the target user himself and administrators", "+-+--"};
inline constexpr Who roomCreators{"holders of the right to create rooms", "++++-"};
inline constexpr Who privateRoomPartners{"holders of the right, but not with himself", "++-+-"};

// Whom the message's user fields name.
enum class SampleTarget {
    Member, // bob
    Outsider, // carol
};

struct ExpectedRule
{
    qint16 type;
    // Null for a request served before login, which no rule checks.
    const Who *who;
    SampleTarget target = SampleTarget::Member;
};

// Every message type that a client may send, with its rule.
const QList<ExpectedRule> &expectedRequestRules();
