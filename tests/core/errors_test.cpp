/*
 * Tests the error types. Failure kinds such as CaptionFailure, VideoFailure and FileFailure
 * compare by kind, message and code. ErrorCode wraps an error and compares by identity. The
 * AppException subclasses build their text from message and cause, and currentErrorText describes
 * the exception being handled. Result holds either Success data or an Error failure.
 */
#include "core/errors/app_exception.h"
#include "core/errors/failure.h"
#include "core/errors/result.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace quillet;

TEST(FailureTest, EqualityHashAndTextForm)
{
    const CaptionFailure a(QStringLiteral("m"), 404);
    EXPECT_EQ(a, CaptionFailure(QStringLiteral("m"), 404));
    EXPECT_EQ(a.hash(), CaptionFailure(QStringLiteral("m"), 404).hash());
    // The same message and code in different kinds differ once wrapped in Failure; a missing code
    // also makes failures differ, and toString appends ": code" only when a code is present.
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
    // Two ErrorCodes made from the same text are still unequal, so equality cannot rest on the
    // message.
    EXPECT_NE(CaptionFailure(QStringLiteral("m"), error),
              CaptionFailure(QStringLiteral("m"), ErrorCode::fromError(QStringLiteral("disk full"))));

    // One caught error wrapped twice is the same error; another error with the same text is not.
    ErrorCode first, second, other;
    try {
        throw std::runtime_error("disk full");
    } catch (...) {
        // Both calls in one catch wrap the same in-flight exception, so they compare and hash
        // equal; a second throw with the same text gives a distinct error.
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
        // what() joins the message and the caught error's text with ": ", while AuthException
        // keeps its status in statusCode() and leaves it out of toString().
        EXPECT_STREQ(withCause.what(), "Upload failed: socket closed");
    }
    EXPECT_EQ(VideoException(QStringLiteral("Upload failed")).toString(), QStringLiteral("Upload failed"));
    const AuthException auth(QStringLiteral("Wrong password"), 401);
    EXPECT_EQ(auth.toString(), QStringLiteral("Wrong password"));
    EXPECT_EQ(auth.statusCode(), 401);
}

TEST(CurrentErrorTextTest, NamesWhatWasThrown)
{
    const struct
    {
        const char *name;
        std::function<void()> raise;
        QString expected;
    } cases[] = {
        {"standard", [] { throw std::runtime_error("socket closed"); }, QStringLiteral("socket closed")},
        {"own with code", [] { throw AuthException(QStringLiteral("Wrong password"), 401); },
         QStringLiteral("Wrong password")},
        {"own with cause",
         [] {
             try {
                 throw std::runtime_error("disk full");
             } catch (...) {
                 throw DatabaseException(QStringLiteral("Save failed"), ErrorCode::fromCurrentException());
             }
         },
         QStringLiteral("Save failed: disk full")},
        {"non-ASCII", [] { throw std::runtime_error("\xd8\xae\xd8\xb7\xd8\xa7"); }, QString::fromUtf8("\xd8\xae\xd8\xb7\xd8\xa7")},
        {"not an exception", [] { throw 42; }, QStringLiteral("Unknown error")},
    };
    for (const auto &row : cases) {
        try {
            // Each row throws inside the try, and currentErrorText() runs in the catch while the
            // exception is current. A cause adds its text after the message, UTF-8 bytes from
            // std::exception come back as the same characters, and a thrown int gives "Unknown
            // error".
            row.raise();
            // Reached only if raise returned without throwing.
            ADD_FAILURE() << row.name << ": nothing thrown";
        } catch (...) {
            EXPECT_EQ(currentErrorText(), row.expected) << row.name;
        }
    }
}

TEST(ResultTest, SuccessAndError)
{
    const Result<int> ok = Success<int>{7};
    ASSERT_TRUE(ok.isSuccess());
    EXPECT_EQ(ok.data(), 7);
    // Result<void> carries no data, only the failure when it is an error.
    const Result<void> failed = Error{VideoFailure(QStringLiteral("x"))};
    ASSERT_TRUE(failed.isError());
    EXPECT_EQ(failed.failure(), VideoFailure(QStringLiteral("x")));
}
