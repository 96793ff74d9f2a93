#pragma once
// The optional start-up picture, shown for four seconds unless switched off with
// "Hide this at next startup".

#include "ui/AppContext.h"

#include <QLine>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QPixmap;

namespace ft::ui {

// Shows the splash when "ShowAgain" reads as 0 and a picture is in <folder>/Splash/, waits, hides it.
// Returns at once otherwise. Never stops start-up.
void SplashShow(AppContext& context);

// Returns after the given seconds of the clock have passed, letting the window system handle
// events meanwhile (without spinning the processor).
void SplashWait(double seconds, const SplashClock& clock = {});

// Whether a stored "ShowAgain" lets the splash show: a number equal to 0, an empty or absent value,
// or text that is no number (read as 0, like an absent key).
bool SplashShowAgainIsZero(const QString& storedValue);

// "<folder>/Splash/<first normal file by name>", or empty when the folder holds none.
// Sub-folders, hidden files and special files do not count.
QString SplashPicturePath(const QString& applicationFolder);

// Where everything goes, in twips, for a picture of the given size in twips.
struct SplashLayout {
    static constexpr int kBand = 300;          // white band under the picture
    static constexpr int kCheckLeft = 120;
    static constexpr int kCheckWidth = 4215;
    static constexpr int kCheckHeight = 375;
    static constexpr int kCheckGap = 20;       // between the box's bottom and the window's
    static constexpr int kLineLength = 10000;  // longer than any window; clipped

    QSize window;
    QRect image;
    QRect check;
    std::array<QLine, 4> lines;                // left, top, right, bottom edge

    static SplashLayout forPicture(QSize pictureTwips);
};

// The splash window: the picture, the white band with the check box, a one-pixel frame.
class Splash : public QWidget {
    Q_OBJECT
public:
    explicit Splash(SettingsStore& settings, QWidget* parent = nullptr);
    ~Splash() override;

    // Loads the picture and lays the window out around it. False when the picture cannot be read;
    // the window is then left as it was.
    bool Prepare(const QString& picturePath);

    const SplashLayout& layout() const { return layout_; }

    QLabel* Image1 = nullptr;
    QCheckBox* Check1 = nullptr;
    std::array<QWidget*, 4> Lines{};           // Line1..Line4

    void Check1_Click(bool ticked);

private:
    SettingsStore& settings_;
    SplashLayout layout_;
};

} // namespace ft::ui
