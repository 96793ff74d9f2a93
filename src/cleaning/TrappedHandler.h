#pragma once
// Runs the numbered steps of a trapped handler: a step that fails shows the error report with its
// number, and the handler goes on with the next step.

#include "cleaning/ErrorReport.h"

#include <exception>
#include <functional>
#include <optional>

namespace ft::cleaning {

// The description shown for a failure: the driver's or transform's text where there is one.
QString describeFailure(const std::exception_ptr& failure);

class TrappedHandler {
public:
    TrappedHandler(HandlerTag tag, ErrorReporter& reporter);

    // Runs one step. Returns false when it failed (and the report has been shown).
    bool step(StatementNumber number, const std::function<void()>& body);

    // A test step: a test that fails counts as passed, so the steps it guards still run.
    bool test(StatementNumber number, const std::function<bool()>& condition);

    // Number of the last step that failed, if any.
    std::optional<StatementNumber> lastFailure() const { return lastFailure_; }
    int failures() const { return failures_; }

    const HandlerTag& tag() const { return tag_; }
    void report(StatementNumber number, const QString& description);

private:
    HandlerTag tag_;
    ErrorReporter& reporter_;
    std::optional<StatementNumber> lastFailure_;
    int failures_ = 0;
};

} // namespace ft::cleaning
