/*
 * Maps User entities to and from rows of USER through the write, findOne, selectAll and forEachRow
 * helpers of DaoImplBase, each given fixed SQL whose placeholders take the arguments in the order
 * passed. fromRow reads columns by position, so every SELECT * here depends on the table's column
 * order matching the column list in insertSql. wrapBareSha1PasswordHashes makes one upgrade pass:
 * it reads the candidate rows first, derives all new stored forms in one call, then rewrites each
 * row.
 */
#include "storage_impl/UserDaoImpl.h"

#include "storage_impl/DatabaseSchema.h"

#include "users/UserPassword.h"

using namespace persistent_data_entities;

namespace storage_impl {

namespace {

constexpr char insertSql[]
    = "INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, PROPERTIES, "
      "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
constexpr char deleteByIdSql[] = "DELETE FROM USER WHERE USER_ID = ?";
// The user id is bound last because it fills the WHERE placeholder; every other column, the
// creation time included, is overwritten from the entity.
constexpr char updateSql[]
    = "UPDATE USER SET USER_NAME = ?, PASSWORD_HASH = ?, ACCOUNT_STATUS = ?, IS_ADMIN = ?, "
      "PROPERTIES = ?, CREATED_UTC_MILLIS = ?, LAST_MODIFIED_UTC_MILLIS = ? WHERE USER_ID = ?";
constexpr char findByIdSql[] = "SELECT * FROM USER WHERE USER_ID = ?";
constexpr char findByNameSql[] = "SELECT * FROM USER WHERE USER_NAME = ?";
constexpr char selectAllSql[] = "SELECT * FROM USER ORDER BY USER_ID ASC";
// A row whose IS_ADMIN is NULL matches neither this nor selectNonAdminsSql, so it is left out of
// both results of selectUsersByAdminRole.
constexpr char selectAdminsSql[] = "SELECT * FROM USER WHERE IS_ADMIN != 0 ORDER BY USER_ID ASC";
// A bare SHA-1 form has 40 characters; the stored forms that replace it are longer.
constexpr char selectBareSha1Sql[]
    = "SELECT USER_ID, PASSWORD_HASH FROM USER WHERE length(PASSWORD_HASH) = 40";
constexpr char updatePasswordHashSql[] = "UPDATE USER SET PASSWORD_HASH = ? WHERE USER_ID = ?";
constexpr char selectNonAdminsSql[] = "SELECT * FROM USER WHERE IS_ADMIN = 0 ORDER BY USER_ID ASC";

} // namespace

UserDaoImpl::UserDaoImpl(DaoImplNeeds *daoImplNeeds)
    : DaoImplBase(daoImplNeeds, schema::userTable)
{
}

qint64 UserDaoImpl::nextUserId()
{
    return nextId(EntityType::User);
}

void UserDaoImpl::insertUser(const User &user)
{
    write(STORAGE_SOURCE_PLACE, insertSql, user.userId(), user.userName(), user.passwordHash(),
          user.status().toInt(), user.isAdmin(), user.properties().toByteArray(),
          user.createdUtcMillis(), user.lastModifiedUtcMillis());
}

void UserDaoImpl::deleteUserByUserId(qint64 userId)
{
    write(STORAGE_SOURCE_PLACE, deleteByIdSql, userId);
}

void UserDaoImpl::updateUser(const User &user)
{
    write(STORAGE_SOURCE_PLACE, updateSql, user.userName(), user.passwordHash(),
          user.status().toInt(), user.isAdmin(), user.properties().toByteArray(),
          user.createdUtcMillis(), user.lastModifiedUtcMillis(), user.userId());
}

User UserDaoImpl::findUserByUserId(qint64 userId)
{
    return findOne<User>(STORAGE_SOURCE_PLACE, findByIdSql, &fromRow, userId);
}

User UserDaoImpl::findUserByUserName(const QString &userName)
{
    return findOne<User>(STORAGE_SOURCE_PLACE, findByNameSql, &fromRow, userName);
}

UserSet UserDaoImpl::selectAllUsers()
{
    return selectAll<UserSet>(STORAGE_SOURCE_PLACE, selectAllSql, &fromRow);
}

UserSet UserDaoImpl::selectUsersByAdminRole(bool isAdmin)
{
    return selectAll<UserSet>(STORAGE_SOURCE_PLACE, isAdmin ? selectAdminsSql : selectNonAdminsSql,
                              &fromRow);
}

int UserDaoImpl::wrapBareSha1PasswordHashes()
{
    QList<qint64> userIds;
    QStringList sha1s;
    // Rows are only gathered here and rewritten after forEachRow returns, so no UPDATE runs while
    // the SELECT is still stepping. The length test in SQL only narrows the rows; isBareSha1
    // decides.
    forEachRow(STORAGE_SOURCE_PLACE, selectBareSha1Sql, [&](const RowReader &row) {
        if (!UserPassword::isBareSha1(row.text(1)))
            return;
        userIds.append(row.int64(0));
        sha1s.append(row.text(1));
    });
    // storedForms lines up with userIds by index: entry i is the new form for userIds.at(i).
    const QStringList storedForms = UserPassword::storedFormsOfSha1(sha1s);
    int count = 0;
    for (qsizetype i = 0; i < userIds.size(); ++i) {
        // Empty only when the derivation failed (logged): the row stays as
        // it is and is tried again at the next start.
        if (storedForms.at(i).isEmpty())
            continue;
        write(STORAGE_SOURCE_PLACE, updatePasswordHashSql, storedForms.at(i), userIds.at(i));
        ++count;
    }
    // For example, three bare forms with one failed derivation write two rows and return 2.
    return count;
}

User UserDaoImpl::fromRow(const RowReader &row)
{
    // Indexes 0 to 7 follow the column list of insertSql: 3 is ACCOUNT_STATUS as an integer and 4
    // is IS_ADMIN.
    return User(row.int64(0), row.text(1), row.text(2), UserStatus::fromInt(row.integer(3)),
                row.boolean(4), UserProperties::fromByteArray(row.bytes(5)), row.int64(6),
                row.int64(7));
}

} // namespace storage_impl
