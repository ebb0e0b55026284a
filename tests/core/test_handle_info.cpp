#include "zymtest.h"

#include <cstring>

using namespace zymtest;

TEST_F(HandleTest, HandleInfoChecksItsArguments)
{
    ZymWlanHandleInfoRecord info;
    EXPECT_EQ(ZymWlanHandleInfo(nullptr, &info), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanHandleInfo(handle, nullptr), ZymWlanNullArgument);
    // Size 0 is an invalid parameter, while 1 and 263, one byte short of the record, are
    // unsupported. The 0x5A fill shows that a refusal leaves flags and text unwritten.
    for (uint32_t size : {0u, 1u, 263u}) {
        std::memset(&info, 0x5A, sizeof info);
        info.size = size;
        EXPECT_EQ(ZymWlanHandleInfo(handle, &info),
                  size == 0 ? ZymWlanInvalidParameter : ZymWlanNotSupported);
        EXPECT_EQ(info.flags, 0x5A5A5A5Au);
        EXPECT_EQ(info.versionText[0], 0x5A);
    }
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(HandleTest, HandleInfoReadsVersionAndP2pDevice)
{
    /* A larger record works alike; nothing past offset 263 is written. */
    uint8_t storage[300];
    std::memset(storage, 0x77, sizeof storage);
    ZymWlanHandleInfoRecord *info = reinterpret_cast<ZymWlanHandleInfoRecord *>(storage);
    info->size = sizeof storage;
    ASSERT_EQ(ZymWlanHandleInfo(handle, info), ZymWlanSuccess);
    EXPECT_EQ(info->flags, 1u);
    EXPECT_GT(std::strlen(reinterpret_cast<const char *>(info->versionText)), 0u);
    for (size_t i = 264; i < sizeof storage; i++)
        ASSERT_EQ(storage[i], 0x77) << i;
    EXPECT_EQ(VariableExchanges("ver").size(), 1u);
    EXPECT_EQ(VariableExchanges("p2p_dev").size(), 1u);
}

TEST_F(HandleTest, VersionTextIsTerminatedAsTheDriverWritesIt)
{
    ASSERT_TRUE(PatchScenario(R"({"adapter": {"version": "x"}})"));
    ZymWlanHandleInfoRecord info = {sizeof info};
    ASSERT_EQ(ZymWlanHandleInfo(handle, &info), ZymWlanSuccess);
    EXPECT_STREQ(reinterpret_cast<const char *>(info.versionText), "x");
}

TEST_F(HandleTest, ShortUnterminatedVersionIsFollowedByTheRequestsLeftoverBytes)
{
    /* A driver that writes "v1" without its NUL. */
    static const uint8_t reply[] = {'v', '1'};
    // The reply ends after two bytes, so the third byte of the text can only come from what the
    // request had put in the buffer.
    ZymSimRule rule = {};
    rule.match = ZYMSIM_MATCH_VARIABLE;
    rule.name = "ver";
    rule.direction = ZYMSIM_DIR_GET;
    rule.action = ZYMSIM_ACT_REPLY;
    rule.data = reply;
    rule.dataLength = sizeof reply;
    ASSERT_EQ(zymsim_add_rule(&rule), 0) << zymsim_last_error();
    ZymWlanHandleInfoRecord info = {sizeof info};
    ASSERT_EQ(ZymWlanHandleInfo(handle, &info), ZymWlanSuccess);
    /* "v1" overwrites "ve"; the request's "r" and zeros remain. */
    EXPECT_EQ(std::memcmp(info.versionText, "v1r\0\0", 5), 0);
}

TEST_F(HandleTest, VersionTextPastAShortReplyIsTheRequestsNotTheDriversBuffer)
{
    /* The driver answers "X" and leaves a pattern in its buffer past it. */
    ShortReplyDriver driver({'X'});
    ZymWlanHandleInfoRecord info;
    std::memset(&info, 0x41, sizeof info);
    info.size = sizeof info;
    ASSERT_EQ(ZymWlanHandleInfo(handle, &info), ZymWlanSuccess);
    Bytes expected(256, 0);
    std::memcpy(expected.data(), "Xer", 3);
    EXPECT_TRUE(SameBytes(expected, info.versionText, sizeof info.versionText));
    EXPECT_EQ(info.flags, 1u);
}

// The text fills its field to the last byte, so code that reads it must stop at the field's size
// and not rely on finding a NUL.
TEST_F(HandleTest, FullVersionTextIsNotTerminated)
{
    std::string text(256, 'x');
    std::string json = R"({"adapter": {"version": ")" + text + R"("}})";
    ASSERT_TRUE(PatchScenario(json));
    ZymWlanHandleInfoRecord info = {sizeof info};
    ASSERT_EQ(ZymWlanHandleInfo(handle, &info), ZymWlanSuccess);
    EXPECT_EQ(info.versionText[255], 'x');
}

TEST_F(HandleTest, MissingP2pDeviceOnlyClearsTheFlag)
{
    ZymSimFault fault = Fault(50);
    zymsim_fail_variable("p2p_dev", ZYMSIM_DIR_GET, &fault);
    // Starting from 0xFF, a result of 0 shows that the whole flags word is written, not just its
    // lowest bit.
    ZymWlanHandleInfoRecord info = {sizeof info, 0xFF};
    EXPECT_EQ(ZymWlanHandleInfo(handle, &info), ZymWlanSuccess);
    EXPECT_EQ(info.flags, 0u);
}

TEST_F(HandleTest, FailedVersionReadLeavesFlagsAndClearsFirstByte)
{
    ZymSimFault fault = Fault(31);
    zymsim_fail_variable("ver", ZYMSIM_DIR_GET, &fault);
    ZymWlanHandleInfoRecord info;
    // The fill separates the fields: flags keep 0x41414141, and of the text only the first byte
    // changes, which makes it an empty string.
    std::memset(&info, 0x41, sizeof info);
    info.size = sizeof info;
    EXPECT_EQ(ZymWlanHandleInfo(handle, &info), ZymWlanFailure);
    EXPECT_EQ(info.flags, 0x41414141u);
    EXPECT_EQ(info.versionText[0], 0);
    EXPECT_EQ(info.versionText[1], 0x41);
    EXPECT_EQ(VariableExchanges("p2p_dev").size(), 0u);
}
