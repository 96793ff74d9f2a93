// Marks for invisible characters: the layout of one entry, and a list drawing through it.

#include "Form1Harness.h"

#include "app/SettingsStore.h"
#include "ui/InvisibleMarks.h"
#include "ui/InvisibleMarksDelegate.h"
#include "ui/InvisibleMarksSwitch.h"
#include "ui/ReportList.h"

#include <QAccessible>
#include <QAction>

namespace ft::test {
namespace {

using ui::InvisibleMarks;
using ui::MarkRun;

// Runs written out: marks between [ ], a Null between { }, text as it is.
QString Written(const QList<MarkRun>& runs)
{
    QString out;
    for (const MarkRun& run : runs) {
        // Each run is appended according to its kind, so a whole layout can be compared as one
        // string. A Null run written as {NULL} shows that its text is "NULL", and a case checks
        // that this differs from the plain text "NULL".
        switch (run.kind) {
        case MarkRun::Kind::Text: out += run.text; break;
        case MarkRun::Kind::Mark: out += u'[' + run.text + u']'; break;
        case MarkRun::Kind::Null: out += u'{' + run.text + u'}'; break;
        }
    }
    return out;
}

TEST(InvisibleMarks, EachKindOfCharacterHasItsMark)
{
    // Each value is laid out twice. With marks on, invisible characters are bracketed. With marks
    // off, tabs, line feeds and carriage returns become spaces and other controls vanish, while
    // no-break, unusual and zero-width characters stay as they are. For example, "Mary\r\nLee\r\n"
    // off gives "Mary Lee ": each CR LF pair collapses to one space.
    const struct {
        const char* what;
        std::optional<QString> value;
        QString marked;     // with marks
        QString plain;      // marks switched off
    } cases[] = {
        {"plain text", u"Ann Lee"_qs, u"Ann Lee"_qs, u"Ann Lee"_qs},
        {"empty text", u""_qs, u""_qs, u""_qs},
        {"Null", std::nullopt, u"{NULL}"_qs, u"{NULL}"_qs},
        {"the text NULL is text", u"NULL"_qs, u"NULL"_qs, u"NULL"_qs},
        {"leading and trailing spaces", u"  a b "_qs, u"[··]a b[·]"_qs, u"  a b "_qs},
        {"only spaces", u"   "_qs, u"[···]"_qs, u"   "_qs},
        {"tab", u"a\tb"_qs, u"a[⇥]b"_qs, u"a b"_qs},
        {"line feed", u"a\nb"_qs, u"a[↵]b"_qs, u"a b"_qs},
        {"carriage return", u"c\rd"_qs, u"c[⇤]d"_qs, u"c d"_qs},
        {"CR LF, twice", u"Mary\r\nLee\r\n"_qs, u"Mary[⇤↵]Lee[⇤↵]"_qs, u"Mary Lee "_qs},
        {"other controls", QStringLiteral("a\x1B" "b\x7F" "c\u0085"), u"a[⟨001B⟩]b[⟨007F⟩]c[⟨0085⟩]"_qs, u"abc"_qs},
        {"NUL", QString(QChar(0)) + u"x"_qs, u"[⟨0000⟩]x"_qs, u"x"_qs},
        {"no-break spaces", u"1\u00A0000\u202F€"_qs, u"1[⍽]000[⍽]€"_qs, u"1\u00A0000\u202F€"_qs},
        {"unusual spaces", u"a\u2003b\u3000c"_qs, u"a[␣]b[␣]c"_qs, u"a\u2003b\u3000c"_qs},
        {"zero-width and direction marks", u"a\u200Bb\u200Fc\uFEFF"_qs, u"a[⟨200B⟩]b[⟨200F⟩]c[⟨FEFF⟩]"_qs,
         u"a\u200Bb\u200Fc\uFEFF"_qs},
        {"a pair is one character", u"x😀y"_qs, u"x😀y"_qs, u"x😀y"_qs},
        {"a lone surrogate", u"x"_qs + QChar(0xD83D) + u"y"_qs, u"x[⟨D83D⟩]y"_qs, u"x"_qs + QChar(0xD83D) + u"y"_qs},
        {"marks next to each other are one run", u"\t\t "_qs, u"[⇥⇥·]"_qs, u"   "_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument of layout switches marks on (true) or off (false), matching the
        // marked and plain columns.
        EXPECT_EQ(Written(InvisibleMarks::layout(c.value, true)), c.marked);
        EXPECT_EQ(Written(InvisibleMarks::layout(c.value, false)), c.plain);
    }
}

// A list draws through the marks, one line per entry, while each entry's text, as accessibility
// and copying read it, stays the exact value; a Null is told from the empty text.
TEST(InvisibleMarks, ListEntriesStayExactAndOneLineTall)
{
    Form1Harness h;   // a settings file of its own
    SettingsStore settings(h.settingsPath());
    FakeDialogs dialogs;
    ui::InvisibleMarksSwitch marks(settings, dialogs);
    ui::ReportList list;
    list.setSingleColumn(QStringLiteral("First 100 Entries (Preview)"), 300);
    // After attach, the list's item delegate is expected to be an InvisibleMarksDelegate, which is
    // checked near the end.
    marks.attach(list);
    const QStringList values = {u"one"_qs, u"Called back.\r\nSecond line.\r\n"_qs, u"a\nb\nc\nd"_qs, u"  pad\t"_qs, u""_qs};
    for (const QString& v : values)
        list.addEntry(v);
    // The Null goes after the five values. entries() reports it as a null QString, and entryIsNull
    // tells it apart from the empty text in row 4.
    list.addNullEntry();
    list.resize(320, 300);
    list.show();
    // Processing events lets the shown list lay out its rows before any heights are measured.
    QApplication::processEvents();

    EXPECT_EQ(list.entries(), values + QStringList{QString()});
    for (int row = 0; row < list.entryCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(list.entryIsNull(row), row == values.size());
        // Every row must be as tall as row 0, including the four-line value and the one with CR LF
        // pairs. Row 0 is then held under two font lines, so no entry grows past one line.
        EXPECT_EQ(list.visualItemRect(list.topLevelItem(row)).height(), list.visualItemRect(list.topLevelItem(0)).height());
        // Accessible child 0 is the header, so entry row r is child r + 1. Its Name must be the
        // exact stored value, not the drawn marks.
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(&list)->child(row + 1);   // after the header
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(QAccessible::Name), list.entries().value(row));
    }
    EXPECT_LT(list.visualItemRect(list.topLevelItem(0)).height(), 2 * list.fontMetrics().height());
    EXPECT_TRUE(qobject_cast<ui::InvisibleMarksDelegate*>(list.itemDelegate()));
    // Drawing does not touch the values.
    (void)list.grab();
    EXPECT_EQ(list.entries(), values + QStringList{QString()});
}

// "Show Invisible Characters": on by default, Ctrl+I, and the choice kept in the settings.
TEST(InvisibleMarks, TheSwitchIsStored)
{
    Form1Harness h;
    FakeDialogs dialogs;
    {
        SettingsStore settings(h.settingsPath());
        ui::InvisibleMarksSwitch marks(settings, dialogs);
        // A fresh settings file leaves the switch on and its action checked.
        EXPECT_TRUE(marks.isOn());
        EXPECT_TRUE(marks.action()->isCheckable() && marks.action()->isChecked());
        EXPECT_EQ(marks.action()->text(), QStringLiteral("Show Invisible Characters"));
        EXPECT_EQ(marks.action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
        QList<bool> heard;
        // One changed signal is heard per trigger, so three triggers give off, on, off.
        QObject::connect(&marks, &ui::InvisibleMarksSwitch::changed, [&](bool on) { heard << on; });
        marks.action()->trigger();
        EXPECT_FALSE(marks.isOn());
        // The first trigger is written to disk at once, as "0".
        EXPECT_EQ(h.onDisk(SettingsStore::kShowInvisible), QStringLiteral("0"));
        marks.action()->trigger();
        marks.action()->trigger();
        EXPECT_EQ(heard, (QList<bool>{false, true, false}));
    }
    // The first store and switch are gone once their block ends. A new store on the same path must
    // read the last choice back.
    SettingsStore later(h.settingsPath());
    EXPECT_FALSE(ui::InvisibleMarksSwitch(later, dialogs).isOn()) << "a later start keeps the choice";
    // None of these steps may raise a dialog message.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace
} // namespace ft::test
