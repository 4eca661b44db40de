#pragma once

// The server side of the load program, run in a child process: the real
// server over a fresh storage with the room's members seeded through the
// engine, binary clients and the Web API on its one port. Prints the port
// and the room id, then serves until it is ended.
int serveRoom(int memberCount);

// The password of every seeded member; the members are "member1" ... "memberN".
inline constexpr char loadMemberPassword[] = "load-password";
