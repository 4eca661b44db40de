/*
 * Tests reading server properties from a type tag and a data blob. For the option and permission
 * types, a garbled blob goes through that type's reader and is logged once. The blob is then
 * replaced by what the reader's result writes back, while well-formed blobs come back byte for
 * byte. Typed views of a property of another type give null or empty values without logging. The
 * permission views lay stored values over an all-granted base.
 */
#include "server_properties/ServerProperty.h"

#include "serialization/ArgList.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

using namespace persistent_data_entities;

using T = ServerPropertyType;
using ServerPropertyTest = test_support::LogCapturingTest;

const QByteArray garbage("\x7f not an ArgList", 16);

TEST_F(ServerPropertyTest, GarbageBlobsAreReplacedByTheReadersResult)
{
    struct Case
    {
        T::Value type;
        QByteArray expectedData;
    };
    // Three types expect empty data after a garbled read. The others expect the bytes written by a
    // value-initialised record of that type.
    const QList<Case> cases = {
            {T::ServerSslOptions, ServerSslOptions().toByteArray()},
            {T::PushNotificationOptions, PushNotificationOptions().toByteArray()},
            {T::DirectoryServerOptions, QByteArray()},
            {T::SmtpServerOptions, SmtpServerOptions().toByteArray()},
            {T::UserSelfRegistrationOptions, UserSelfRegistrationOptions().toByteArray()},
            {T::SelfSignedSslCertificateOptions, QByteArray()},
            {T::WebApiAccessTokens, QByteArray()},
            {T::BasicGlobalPermissions, GlobalPermissions().toByteArray()},
            {T::BasicPublicRoomPermissions, RoomPermissions().toByteArray()},
            {T::BasicPrivateRoomPermissions, RoomPermissions().toByteArray()},
    };
    for (const Case &c : cases) {
        const int criticalsBefore = criticalCount();
        const ServerProperty property = ServerProperty::fromTypeAndData(c.type, garbage);
        EXPECT_FALSE(property.isNull()) << T(c.type).name().toStdString();
        EXPECT_EQ(property.type(), T(c.type)) << T(c.type).name().toStdString();
        EXPECT_EQ(property.data(), c.expectedData) << T(c.type).name().toStdString();
        // Each garbled blob adds exactly one critical line.
        EXPECT_EQ(criticalCount(), criticalsBefore + 1) << T(c.type).name().toStdString();
    }
}

TEST_F(ServerPropertyTest, GarbledPushSettingReadsAsOffNotAsTheDefault)
{
    const ServerProperty property = ServerProperty::fromTypeAndData(T::PushNotificationOptions,
                                                                    garbage);
    // The replaced blob holds a single false bool, so the push setting reads as off.
    ArgList oneFalse;
    oneFalse.appendBool(false);
    EXPECT_EQ(property.data(), oneFalse.toByteArray());
    EXPECT_EQ(property.toPushNotificationOptions(), PushNotificationOptions(false));
}

TEST_F(ServerPropertyTest, WellFormedBlobsStayByteForByte)
{
    const QList<ServerProperty> properties = {
            ServerProperty::fromDirectoryServerOptions(DirectoryServerOptions::defaultOptions()),
            ServerProperty::fromSmtpServerOptions(SmtpServerOptions::defaultOptions()),
            ServerProperty::fromBasicGlobalPermissions(GlobalPermissions::allDenied()),
            ServerProperty::fromSelfSignedSslCertificateOptions({"cert", "key"}),
    };
    for (const ServerProperty &property : properties)
        EXPECT_EQ(ServerProperty::fromTypeAndData(property.type(), property.data()), property);
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(ServerPropertyTest, UndefinedAndUnknownTypesGiveTheNullProperty)
{
    // Undefined gives the null property without logging.
    EXPECT_TRUE(ServerProperty::fromTypeAndData(T::Undefined, "bytes").isNull());
    EXPECT_EQ(criticalCount(), 0);
    // Number 5 has no named type. Across these two calls, one line starting with Unhandled: is
    // expected.
    EXPECT_TRUE(ServerProperty::fromTypeAndData(T::fromInt(5), "bytes").isNull());
    EXPECT_TRUE(ServerProperty::fromTypeAndData(T(T::Value(5)), "bytes").isNull());
    EXPECT_EQ(criticalCountStartingWith("Unhandled:"), 1);
    EXPECT_EQ(ServerProperty().toString(), "ServerProperty[Null]");
}

TEST_F(ServerPropertyTest, ServerIdIsKeptAsRawBytes)
{
    const QByteArray id = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // The server id is kept as raw bytes and not parsed; the text form shows them in hex.
    const ServerProperty property = ServerProperty::fromTypeAndData(T::HalvexServerId, id);
    EXPECT_EQ(property.data(), id);
    EXPECT_EQ(property.toHalvexServerId(), id);
    EXPECT_EQ(property.toString(), "ServerProperty[m_type=HalvexServerId, "
                                   "QString(toHalvexServerId().toHex())="
                                   "00112233445566778899aabbccddeeff]");
}

TEST_F(ServerPropertyTest, ViewsOfAnotherTypeGiveNullValuesQuietly)
{
    const ServerProperty directory = ServerProperty::fromDirectoryServerOptions(
            DirectoryServerOptions::defaultOptions());
    // Asking a property for a view of another type gives a null or empty value and logs no
    // critical line.
    EXPECT_TRUE(directory.toSmtpServerOptions().isNull());
    EXPECT_TRUE(directory.toPushNotificationOptions().isNull());
    EXPECT_TRUE(directory.toHalvexServerId().isEmpty());
    EXPECT_TRUE(directory.toWebApiAccessTokens().userIdToTokenMap().isEmpty());
    EXPECT_EQ(directory.toDirectoryServerOptions(), DirectoryServerOptions::defaultOptions());
    EXPECT_EQ(criticalCount(), 0);

    // Storing a null options value still makes a non-null property, with empty data.
    const ServerProperty nullDirectory = ServerProperty::fromDirectoryServerOptions({});
    EXPECT_FALSE(nullDirectory.isNull());
    EXPECT_TRUE(nullDirectory.data().isEmpty());
}

TEST_F(ServerPropertyTest, BasePermissionsLayStoredValuesOverAllGranted)
{
    // With no stored global permissions, whether the property is null or of another type, the view
    // is all granted.
    EXPECT_EQ(ServerProperty().toBasicGlobalPermissions(), GlobalPermissions::allGranted());
    EXPECT_EQ(ServerProperty::fromSmtpServerOptions({}).toBasicGlobalPermissions(),
              GlobalPermissions::allGranted());
    EXPECT_EQ(ServerProperty().toBasicPrivateRoomPermissions(), RoomPermissions::allGranted());

    using S = PermissionState;
    const GlobalPermissions stored(S::Denied, S::Inherited, S::Granted, S::Granted, S::Granted,
                                   S::Granted, S::Granted);
    const ServerProperty property = ServerProperty::fromBasicGlobalPermissions(stored);
    // The Inherited entry becomes Granted from the base, while the Denied entry stays.
    EXPECT_EQ(property.toBasicGlobalPermissions(),
              GlobalPermissions(S::Denied, S::Granted, S::Granted, S::Granted, S::Granted,
                                S::Granted, S::Granted));
    EXPECT_TRUE(property.toString().contains("m_canCreatePrivateRoom.name()=Denied, "
                                             "m_canCreatePublicRoom.name()=Granted"));

    const ServerProperty publicRooms
            = ServerProperty::fromBasicPublicRoomPermissions(RoomPermissions::allDenied());
    EXPECT_EQ(publicRooms.toBasicPublicRoomPermissions(), RoomPermissions::allDenied());
    // The private-room view of a public-room property does not see the stored values and falls
    // back to all granted.
    EXPECT_EQ(publicRooms.toBasicPrivateRoomPermissions(), RoomPermissions::allGranted());
}

} // namespace
