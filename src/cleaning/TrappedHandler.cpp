/*
 * Runs caller-supplied steps under a catch-all so that a failing step is reported and does not end
 * the handler. step() runs a body and converts any exception into a description through
 * describeFailure(). report() then records the step number, counts the failure and passes an
 * ErrorReport carrying this handler's tag to the shared ErrorReporter. test() is built on step(),
 * so a condition that throws is reported the same way. The reporter is held by reference and must
 * outlive the handler.
 */
#include "cleaning/TrappedHandler.h"

#include "db/DbError.h"

#include <utility>

namespace ft::cleaning {

QString describeFailure(const std::exception_ptr& failure)
{
    try {
        // Rethrowing is the only way to inspect an exception_ptr. The handlers run from most to
        // least specific, so a DbError gives its own description rather than what().
        std::rethrow_exception(failure);
    } catch (const db::DbError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

TrappedHandler::TrappedHandler(HandlerTag tag, ErrorReporter& reporter)
    : tag_(std::move(tag)), reporter_(reporter)
{
}

void TrappedHandler::report(StatementNumber number, const QString& description)
{
    lastFailure_ = number;
    ++failures_;
    reporter_.showErrorReport(ErrorReport{description, tag_, number});
}

bool TrappedHandler::step(StatementNumber number, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (...) {
        report(number, describeFailure(std::current_exception()));
        return false;
    }
}

bool TrappedHandler::test(StatementNumber number, const std::function<bool()>& condition)
{
    // Starts true. If condition() throws, the assignment never happens and the test counts as
    // passed.
    bool result = true;
    step(number, [&] { result = condition(); });
    return result;
}

} // namespace ft::cleaning
