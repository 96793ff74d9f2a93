#pragma once
// The ordered list of the cleaning operations: name, questions, check, transform and the statement
// numbers of its test and loop head. Code and tests walk this one table; nothing counts by hand.

#include "cleaning/ErrorReport.h"
#include "transforms/Transforms.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <variant>
#include <vector>

namespace ft::cleaning {

// What the answers must satisfy before any record is visited.
enum class AnswerCheck {
    None,           // no questions
    FirstNotEmpty,  // the first answer is not the empty text (the others may be empty)
    Numeric,        // the only answer is a number (NumericAnswer); "Must enter number" otherwise
};

// The transform with the shape of its arguments after the value. The answers fill them in the
// order the questions are asked; a count comes from the first answer through NumericAnswer.
using TransformBinding = std::variant<Text (*)(TextView),
                                      Text (*)(TextView, TextView),
                                      Text (*)(TextView, TextView, TextView),
                                      Text (*)(TextView, std::int16_t)>;

// An operation's transform with its answers filled in, ready to be called once per record.
class BoundTransform {
public:
    BoundTransform(TransformBinding transform, const QStringList& answers);
    // May throw TransformError.
    Text operator()(TextView value) const;

private:
    TransformBinding transform_;
    Text first_;
    Text second_;
    std::int16_t count_ = 0;
};

// Steps of the record loop, as offsets from the loop head.
enum class LoopStep : int { Compute = 2, Progress = 4, Write = 6, Update = 8, MoveNext = 10, End = 12 };

struct Operation {
    int number = 0;                 // 1.. in catalogue order
    QString name;
    QStringList questions;          // prompts, asked in this order
    AnswerCheck check = AnswerCheck::None;
    TransformBinding transform;
    StatementNumber testNumber = 0;
    StatementNumber loopHead = 0;

    StatementNumber questionNumber(int index) const { return testNumber + 2 + 2 * index; }
    // The check follows the questions; for a count the numeric test comes first, then a test for an
    // empty answer that a number always passes.
    StatementNumber checkNumber() const { return testNumber + 2 + 2 * static_cast<int>(questions.size()); }
    StatementNumber emptyCheckNumber() const { return checkNumber() + 2; }
    StatementNumber loopNumber(LoopStep step) const { return loopHead + static_cast<int>(step); }
    StatementNumber mustEnterNumberNumber() const { return loopHead + 14; }

    // Converts the answers (a count is rounded to 16 bits) and checks that the transform accepts
    // them. A failure here does not depend on any record's value: it throws the TransformError
    // that every record would meet.
    BoundTransform bind(const QStringList& answers) const;
};

class OperationCatalog {
public:
    // Names in catalogue order, for the drop-down.
    static QStringList names();
    static const std::vector<Operation>& operations();
    // The entry whose name equals the text exactly (whole text, letter case included), or null.
    static const Operation* find(const QString& name);
};

} // namespace ft::cleaning
