#include "core/errors/app_exception.h"
#include "core/errors/failure.h"
#include "core/errors/result.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quillet;

TEST(FailureTest, EqualityHashAndTextForm)
{
    const CaptionFailure a(QStringLiteral("m"), 404);
    EXPECT_EQ(a, CaptionFailure(QStringLiteral("m"), 404));
    EXPECT_EQ(a.hash(), CaptionFailure(QStringLiteral("m"), 404).hash());
    EXPECT_NE(Failure(a), Failure(VideoFailure(QStringLiteral("m"), 404)));
    EXPECT_NE(a, CaptionFailure(QStringLiteral("m")));
    EXPECT_EQ(a.toString(), QStringLiteral("m: 404"));
    EXPECT_EQ(FileFailure(QStringLiteral("m")).toString(), QStringLiteral("m"));
    EXPECT_EQ(VideoFailure(QStringLiteral("m"), 500).toString(), QStringLiteral("m: 500"));
}

TEST(FailureTest, ErrorCodesCompareByIdentity)
{
    const ErrorCode error = ErrorCode::fromError(QStringLiteral("disk full"));
    EXPECT_EQ(CaptionFailure(QStringLiteral("m"), error), CaptionFailure(QStringLiteral("m"), error));
    EXPECT_NE(CaptionFailure(QStringLiteral("m"), error),
              CaptionFailure(QStringLiteral("m"), ErrorCode::fromError(QStringLiteral("disk full"))));

    // One caught error wrapped twice is the same error; another error with the same text is not.
    ErrorCode first, second, other;
    try {
        throw std::runtime_error("disk full");
    } catch (...) {
        first = ErrorCode::fromCurrentException();
        second = ErrorCode::fromCurrentException();
    }
    try {
        throw std::runtime_error("disk full");
    } catch (...) {
        other = ErrorCode::fromCurrentException();
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.hash(), second.hash());
    EXPECT_EQ(CaptionFailure(QStringLiteral("m"), first), CaptionFailure(QStringLiteral("m"), second));
    EXPECT_NE(first, other);
}

TEST(AppExceptionTest, TextFormShowsTheCaughtError)
{
    try {
        throw std::runtime_error("socket closed");
    } catch (...) {
        const VideoException withCause(QStringLiteral("Upload failed"), ErrorCode::fromCurrentException());
        EXPECT_STREQ(withCause.what(), "Upload failed: socket closed");
    }
    EXPECT_EQ(VideoException(QStringLiteral("Upload failed")).toString(), QStringLiteral("Upload failed"));
    const AuthException auth(QStringLiteral("Wrong password"), 401);
    EXPECT_EQ(auth.toString(), QStringLiteral("Wrong password"));
    EXPECT_EQ(auth.statusCode(), 401);
}

TEST(ResultTest, SuccessAndError)
{
    const Result<int> ok = Success<int>{7};
    ASSERT_TRUE(ok.isSuccess());
    EXPECT_EQ(ok.data(), 7);
    const Result<void> failed = Error{VideoFailure(QStringLiteral("x"))};
    ASSERT_TRUE(failed.isError());
    EXPECT_EQ(failed.failure(), VideoFailure(QStringLiteral("x")));
}
