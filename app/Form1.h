#pragma once

#include "Clock.h"
#include "kit/ClassicWindow.h"

#include <QHash>
#include <QString>

class QAction;
class QLineEdit;
class QTimer;

namespace kit {
class Label;
class PictureBox;
}

namespace media {
class CommonDialog;
class MultimediaControl;
struct MediaPanel;
} // namespace media

namespace app {

class BrowserPane;

// The main window and the program's hub: its menu holds every command, its
// client area the web pane, the two progress bars, the clock, the calendar,
// the volume slider and the multimedia control.
class Form1 final : public kit::ClassicWindow {
    Q_OBJECT
public:
    static const QString startPage;
    static const QString upgradeNotes;

    struct Options {
        QString startPage = Form1::startPage;
        TimeSource now = [] { return QDateTime::currentDateTime(); };
    };

    Form1() : Form1(Options()) {}
    explicit Form1(Options options);

    // Creates the controls and runs the load handler (the pane's first
    // navigation). Separate from construction, as the start procedure
    // creates, loads and shows the window as three steps.
    void load();

    // The window's public painter operation; the kit's painter does the work.
    void updateprogress(kit::PictureBox& box, double value);

    // The menu item of that name ("Files", "Player", ...).
    QAction* action(const QString& name) const { return m_actions.value(name); }

    // Opens a file in the multimedia control as the file commands open the
    // one chosen in their dialog, without the dialog: one named on the
    // command line.
    void openMediaFile(const QString& path);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void buildControls();
    void buildMenus();
    void wireCommands();
    void keepMenuShortcutsAheadOfEditing(QLineEdit* box);
    void applyTabOrder();
    media::MediaPanel mediaPanel() const;

    void onClockTick();
    void onGo();
    void onRead();

    Options m_options;
    QHash<QString, QAction*> m_actions;
    QList<QWidget*> m_tabOrder;
    BrowserPane* m_browser = nullptr;
    QLineEdit* m_urlBox = nullptr;
    kit::Label* m_time = nullptr;
    kit::PictureBox* m_exportBar = nullptr;
    kit::PictureBox* m_audioBar = nullptr;
    kit::Label* m_pathLabel = nullptr;
    media::CommonDialog* m_openDialog = nullptr;
    media::MultimediaControl* m_mediaControl = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace app
