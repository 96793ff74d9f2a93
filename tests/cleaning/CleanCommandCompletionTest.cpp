// The bash completion of fieldtidy-clean, run in bash the way the line editor calls it: the words
// of the line in COMP_WORDS, the word under the cursor in COMP_CWORD, the offers read back from
// COMPREPLY. Operation names hold blanks and parentheses, so the quoting of each offer matters.
#include "QStringPrinting.h"
#include "cleaning/OperationCatalog.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

namespace ft::test {
namespace {

// The offers for a command line whose last word is under the cursor.
QStringList complete(const QStringList& words)
{
    QProcess bash;
    bash.start(QStringLiteral("bash"),
               QStringList{"--norc", "--noprofile", "-c",
                           R"(source "$1" || exit 9; shift
                              COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
                              _fieldtidy_clean
                              (( ${#COMPREPLY[@]} )) && printf '%s\n' "${COMPREPLY[@]}")",
                           "bash", FIELDTIDY_SOURCE_DIR "/src/app/clean/fieldtidy-clean.bash",
                           FIELDTIDY_BIN_DIR "/fieldtidy-clean"}
                   + words);
    bash.waitForFinished(30000);
    EXPECT_EQ(bash.exitStatus(), QProcess::NormalExit);
    return QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// What bash makes of an offer typed as it stands: the text the command receives.
QString asTyped(const QString& offer)
{
    QProcess bash;
    bash.start(QStringLiteral("bash"), {"--norc", "--noprofile", "-c", "eval \"printf '%s' $1\"", "bash", offer});
    bash.waitForFinished(30000);
    return QString::fromUtf8(bash.readAllStandardOutput());
}

} // namespace

TEST(CleanCommandCompletionTest, OptionsAndOperationNamesInTheQuotingOfTheWord)
{
    const QString enters = "Remove Enters (Carriage Returns) in Selected Field";
    const QString enters2 = "Replace Enters (Carriage Returns) in Selected Field With...";
    const QString beforeChars = "Remove All Text Before User-Defined Character(s) in Selected Field";
    const QString beforePosition = "Remove All Text Before x Position in Field";
    const std::pair<QStringList, QStringList> cases[] = {   // words after the command, offers
        // Without quotes every blank and parenthesis is escaped.
        {{"--operation", "Remove\\ Enters"}, {"Remove\\ Enters\\ \\(Carriage\\ Returns\\)\\ in\\ Selected\\ Field"}},
        {{"--operation", "Replace\\ Enters\\ \\(Carr"}, {"Replace\\ Enters\\ \\(Carriage\\ Returns\\)\\ in\\ Selected\\ Field\\ With..."}},
        // Inside quotes the names stand as they are; the line editor closes the quote.
        {{"--operation", "\"Remove All Text Before"}, {beforeChars, beforePosition}},
        {{"--operation", "'Remove All Text Before x"}, {beforePosition}},
        // "--operation=NAME", split at "=" as bash does by default, and whole.
        {{"--operation", "=", "\"Remove Enters"}, {enters}},
        {{"--operation", "=", "Remove\\ Ta"}, {"Remove\\ Tabs\\ in\\ Selected\\ Field"}},
        {{"--operation=Remove\\ Ta"}, {"--operation=Remove\\ Tabs\\ in\\ Selected\\ Field"}},
        {{"--operation", "\"Nothing like this"}, {}},
        // Options, taken from --help.
        {{"--dry"}, {"--dry-run"}},
        {{"--table", "T", "--ver"}, {"--version"}},
        {{"--answer", "x", "--qu"}, {"--quiet"}},
        {{"--li"}, {"--list-operations"}},
        // Free values are left to the user.
        {{"--table", ""}, {}},
        {{"--answer", "Remove"}, {}},
    };
    for (const auto& [words, offers] : cases) {
        SCOPED_TRACE(words.join(u' ').toStdString());
        EXPECT_EQ(complete(words), offers);
    }
    // An escaped offer, typed as it stands, is the name itself.
    EXPECT_EQ(asTyped(complete({"--operation", "Remove\\ Enters"}).value(0)), enters);
    EXPECT_EQ(asTyped(complete({"--operation", "Replace\\ En"}).value(0)), enters2);
}

TEST(CleanCommandCompletionTest, AnEmptyWordOffersEveryOperationInCatalogueOrder)
{
    const QStringList offers = complete({"--sid", "x.db", "--operation", "\""});
    EXPECT_EQ(offers, cleaning::OperationCatalog::names());
}

} // namespace ft::test
