/*
 * Checks Md5Digest::hexOfUtf8 against well-known digests in lower-case hex; the last input, 80
 * bytes long, runs past MD5's 64-byte block.
 */
#include "common/Md5Digest.h"

#include <gtest/gtest.h>

TEST(Md5Digest, KnownDigests)
{
    EXPECT_EQ(Md5Digest::hexOfUtf8(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Digest::hexOfUtf8("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5Digest::hexOfUtf8("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(Md5Digest::hexOfUtf8(juce::String::repeatedString("1234567890", 8)), "57edf4a22be3c955ac49da2e2107b67a");
}
