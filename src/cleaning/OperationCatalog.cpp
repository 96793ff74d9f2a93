/*
 * Builds the numbered table of cleaning operations once, looks entries up by exact name, and turns
 * a chosen operation plus the user's answers into a transform that can be called per record. Each
 * row gives an operation its prompts, its answer check, its transform function and the statement
 * numbers of its test and loop head; buildCatalogue numbers the rows from 1 in array order.
 * Operation::bind converts the answers into a BoundTransform and makes one trial call on the empty
 * text, so argument errors surface before any record is read. BoundTransform then dispatches on
 * the transform's signature for each record.
 */
#include "cleaning/OperationCatalog.h"

#include "cleaning/NumericAnswer.h"

#include <utility>

namespace ft::cleaning {

namespace {

// The Text is built from the string's UTF-16 code units and their count, so a surrogate pair stays
// two units.
Text toText(const QString& s)
{
    return Text(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

// These prompts are the questions put to the user; how many an operation lists fixes how many
// answers it reads and where its check statement falls.
const QString kReplaceWith = QStringLiteral("Replace With:");
const QString kUserChars = QStringLiteral("Enter User-Defined Character(s):");
const QString kFindWhat = QStringLiteral("Find What:");
const QString kNumber = QStringLiteral("Enter Number:");

std::vector<Operation> buildCatalogue()
{
    using C = AnswerCheck;
    const QStringList none;
    const QStringList replace{kReplaceWith};
    const QStringList user{kUserChars};
    const QStringList findReplace{kFindWhat, kReplaceWith};
    const QStringList count{kNumber};

    struct Row {
        const char* name;
        QStringList questions;
        AnswerCheck check;
        TransformBinding transform;
        StatementNumber test;
        StatementNumber loop;
    };
    // Row order is catalogue order. Example: the Find What / Replace With row with test 444 asks
    // its questions at 446 and 448 and checks at 450; its loop head is 452, so its Write step is
    // 458.
    const Row rows[] = {
        {"Remove All Spaces in Selected Field", none, C::None, &RemoveAllSpaces, 124, 126},
        {"Replace All Spaces in Selected Field With...", replace, C::FirstNotEmpty, &ReplaceAllSpaces, 140, 146},
        {"Remove Extra Spaces at Beginning of Selected Field", none, C::None, &RemoveLeadingSpaces, 160, 162},
        {"Remove Extra Spaces at End of Selected Field", none, C::None, &RemoveTrailingSpaces, 176, 178},
        {"Remove All Spaces Except for Single Spaces Between Words in Selected Field", none, C::None, &CollapseSpaces, 192, 194},
        {"Remove Enters (Carriage Returns) in Selected Field", none, C::None, &RemoveEnters, 208, 210},
        {"Replace Enters (Carriage Returns) in Selected Field With...", replace, C::FirstNotEmpty, &ReplaceEnters, 224, 230},
        {"Remove Tabs in Selected Field", none, C::None, &RemoveTabs, 244, 246},
        {"Replace Tabs in Selected Field With...", replace, C::FirstNotEmpty, &ReplaceTabs, 260, 266},
        {"Remove Alphabet Character(s) in Selected Field", none, C::None, &RemoveAlphabet, 280, 282},
        {"Replace Alphabet Character(s) in Selected Field With...", replace, C::FirstNotEmpty, &ReplaceAlphabet, 296, 302},
        {"Remove Numeric Character(s) in Selected Field", none, C::None, &RemoveNumeric, 316, 318},
        {"Replace Numeric Character(s) in Selected Field With...", replace, C::FirstNotEmpty, &ReplaceNumeric, 332, 338},
        {"Remove Alphanumeric Character(s) in Selected Field", none, C::None, &RemoveAlphanumeric, 352, 354},
        {"Replace Alphanumeric Character(s) in Selected Field With...", replace, C::FirstNotEmpty, &ReplaceAlphanumeric, 368, 374},
        {"Remove Non-Alphanumeric Character(s) in Selected Field", none, C::None, &RemoveNonAlphanumeric, 388, 390},
        {"Replace Non-Alphanumeric Character(s) in Selected Field With...", replace, C::FirstNotEmpty, &ReplaceNonAlphanumeric, 404, 410},
        {"Remove User-Defined Character(s) in Selected Field", user, C::FirstNotEmpty, &RemoveUserChars, 424, 430},
        {"Replace User-Defined Character(s) in Selected Field With...", findReplace, C::FirstNotEmpty, &ReplaceUserChars, 444, 452},
        {"Remove All Text After User-Defined Character(s) in Selected Field", user, C::FirstNotEmpty, &RemoveTextAfterChars, 466, 472},
        {"Replace All Text After User-Defined Character(s) in Selected Field With...", findReplace, C::FirstNotEmpty, &ReplaceTextAfterChars, 486, 494},
        {"Remove All Text Before User-Defined Character(s) in Selected Field", user, C::FirstNotEmpty, &RemoveTextBeforeChars, 508, 514},
        {"Replace All Text Before User-Defined Character(s) in Selected Field With...", findReplace, C::FirstNotEmpty, &ReplaceTextBeforeChars, 528, 536},
        {"Remove First x Character(s) in Selected Field", count, C::Numeric, &RemoveFirstChars, 550, 558},
        {"Remove Last x Character(s) in Selected Field", count, C::Numeric, &RemoveLastChars, 574, 582},
        {"Remove All Text After x Position in Field", count, C::Numeric, &RemoveTextAfterPosition, 598, 606},
        {"Remove All Text Before x Position in Field", count, C::Numeric, &RemoveTextBeforePosition, 622, 630},
    };

    std::vector<Operation> operations;
    // Pre-increment gives the first row the number 1.
    int number = 0;
    for (const Row& row : rows) {
        // fromLatin1 is enough because every name in the table is plain ASCII.
        operations.push_back(Operation{++number, QString::fromLatin1(row.name), row.questions, row.check,
                                       row.transform, row.test, row.loop});
    }
    return operations;
}

} // namespace

// Only a count transform reads the first answer as a number, and toCount may throw here. An
// unparsable or out-of-range count therefore fails at construction. A missing answer becomes the
// empty text through value().
BoundTransform::BoundTransform(TransformBinding transform, const QStringList& answers)
    : transform_(transform)
{
    const QString first = answers.value(0);
    if (std::holds_alternative<Text (*)(TextView, std::int16_t)>(transform_))
        count_ = NumericAnswer::toCount(first);
    else
        first_ = toText(first);
    // The second answer is always stored, and is empty when the operation asks one question or
    // none.
    second_ = toText(answers.value(1));
}

Text BoundTransform::operator()(TextView value) const
{
    // Call has one overload per variant alternative, as std::visit requires. Each overload passes
    // the stored answers in question order after the record's value.
    struct Call {
        const BoundTransform& self;
        TextView value;
        Text operator()(Text (*f)(TextView)) const { return f(value); }
        Text operator()(Text (*f)(TextView, TextView)) const { return f(value, self.first_); }
        Text operator()(Text (*f)(TextView, TextView, TextView)) const { return f(value, self.first_, self.second_); }
        Text operator()(Text (*f)(TextView, std::int16_t)) const { return f(value, self.count_); }
    };
    return std::visit(Call{*this, value}, transform_);
}

BoundTransform Operation::bind(const QStringList& answers) const
{
    // Construction alone already throws for a count that is not a number or does not fit 16 bits;
    // the trial call below catches the transforms' own argument errors.
    BoundTransform bound(transform, answers);
    // The transforms fail on their arguments alone, never on the value, so a call on the empty
    // text shows whether every record would fail.
    (void)bound(TextView{});
    return bound;
}

const std::vector<Operation>& OperationCatalog::operations()
{
    // A function-local static, built on the first call. References from operations and pointers
    // from find stay valid until program exit.
    static const std::vector<Operation> catalogue = buildCatalogue();
    return catalogue;
}

QStringList OperationCatalog::names()
{
    QStringList list;
    for (const Operation& op : operations())
        list << op.name;
    return list;
}

const Operation* OperationCatalog::find(const QString& name)
{
    for (const Operation& op : operations()) {
        // Exact, case-sensitive comparison; the names in the table are all distinct, so at most
        // one entry matches.
        if (op.name == name)
            return &op;
    }
    return nullptr;
}

} // namespace ft::cleaning
