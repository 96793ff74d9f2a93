#pragma once
// Procedures shared by every window: centring, system colours, the optional skin, the hand
// pointer, the file test and the home-page draw.

#include <QColor>
#include <QCursor>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace ft::frame {

// The folder that holds the executable (files looked for beside it live there).
QString ApplicationFolder();

// Twips to pixels at 96 dots per inch.
constexpr int Twips(int twips) { return twips / 15; }

void CentreWindow(QWidget& window);

// The system button-face colour: the style's button colour.
QColor SystemButtonFace();

// The window and its option buttons, check boxes, frames and labels take the button-face colour.
void ApplySystemColours(QWidget& window);

// "<folder>/x/o.cjs": when it is a plain file, recolour the connection window as above and load the
// file as its style sheet. Returns whether the skin was found. An unreadable file is no error.
bool ApplySkin(QWidget& connectionWindow, const QString& applicationFolder);

// True when the file's modification time can be read.
bool FileExists(const QString& path);

// "<folder>/HAND-M.CUR" loaded as a pointer image, when present and readable.
std::optional<QCursor> HandCursor(const QString& applicationFolder);

inline const QUrl kHomePage = QUrl(QStringLiteral("https://larkspan.example/fieldtidy"));

struct HomePageChance {
    std::function<int()> draw;                    // 1..100; empty: seeded from the time of day
    std::function<void(const QUrl&)> openUrl;     // empty: the desktop's browser, not waited for
};

// Opens the home page when the draw gives exactly 7. Never fails. Returns whether it opened.
bool OpenHomePageByChance(const HomePageChance& chance = {});

} // namespace ft::frame
