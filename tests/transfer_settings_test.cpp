// The transfer's settings as made, and the addresses it may fetch from.

#include "transfer.h"

#include <gtest/gtest.h>

namespace {

// Builds the expected defaults with designated initialisers and compares a default-made settings
// object with them one member at a time.
TEST(TransferSettingsTest, DefaultsInMemberOrder)
{
    // Designated initialisers must follow the member order, so this only
    // compiles while the members keep it.
    const rt::TransferSettings expected{
        .optionA = 1,
        .sourceAddress = "",
        .localPath = "",
        .userName = "anonymous",
        .password = "guest@example.org",
        .optionB = 1,
        .optionC = 0,
        .timeoutA = 20000,
        .timeoutB = 20000,
        .timeoutC = 20000,
        .optionD = 1000,
        .sizeA = 20480,
        .sizeB = 1024,
        .optionE = 0,
        .notifyRoutine = nullptr,
        .textOptionA = "",
        .optionF = 1,
        .extensionList = ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm",
        .textOptionB = std::nullopt,
        .textOptionC = std::nullopt,
    };
    // Each member has its own EXPECT_EQ, so a failure names the member whose default changed.
    const rt::TransferSettings actual;
    EXPECT_EQ(actual.optionA, expected.optionA);
    EXPECT_EQ(actual.sourceAddress, expected.sourceAddress);
    EXPECT_EQ(actual.localPath, expected.localPath);
    EXPECT_EQ(actual.userName, expected.userName);
    EXPECT_EQ(actual.password, expected.password);
    EXPECT_EQ(actual.optionB, expected.optionB);
    EXPECT_EQ(actual.optionC, expected.optionC);
    EXPECT_EQ(actual.timeoutA, expected.timeoutA);
    EXPECT_EQ(actual.timeoutB, expected.timeoutB);
    EXPECT_EQ(actual.timeoutC, expected.timeoutC);
    EXPECT_EQ(actual.optionD, expected.optionD);
    EXPECT_EQ(actual.sizeA, expected.sizeA);
    EXPECT_EQ(actual.sizeB, expected.sizeB);
    EXPECT_EQ(actual.optionE, expected.optionE);
    EXPECT_EQ(actual.notifyRoutine, expected.notifyRoutine);
    EXPECT_EQ(actual.textOptionA, expected.textOptionA);
    EXPECT_EQ(actual.optionF, expected.optionF);
    EXPECT_EQ(actual.extensionList, expected.extensionList);
    EXPECT_EQ(actual.textOptionB, expected.textOptionB);
    EXPECT_EQ(actual.textOptionC, expected.textOptionC);

    // The password is a text in e-mail form of 17 characters.
    EXPECT_EQ(actual.password.size(), 17u);
    const auto at = actual.password.find('@');
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(at, 0u);
    EXPECT_NE(actual.password.find('.', at + 2), std::string::npos);

    // A default-made FileTransfer holds no running transfer.
    EXPECT_EQ(rt::FileTransfer{}.handle, nullptr);
}

TEST(TransferAddressTest, HttpsAnywherePlainHttpOnlyOnLoopback)
{
    const struct {
        const char* address;
        bool permitted;
    } cases[] = {
        {"https://downloads.example.com/quorrin/Vellumo.exe", true},
        {"HTTPS://downloads.example.com/x", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.1.2.3/x", true},
        {"http://localhost:9/x", true},
        {"http://[::1]:9/x", true},
        {"http://downloads.example.com/quorrin/Vellumo.exe", false},
        {"http://127.0.0.1.example.com/x", false},
        {"http://128.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"", false},
        {"not an address", false},
        {"https://example.com/a\r\nHost: other", false},
    };
    // Streaming the address into the message names the failing case.
    for (const auto& c : cases) EXPECT_EQ(rt::IsPermittedTransferAddress(c.address), c.permitted) << c.address;
}

}  // namespace
