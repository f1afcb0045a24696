/*
 * Builds the help window: a bordered, wrapping label showing helpText and a picture button that
 * closes the window.
 */
#include "HelpWindow.h"

#include "kit/Design.h"
#include "kit/Units.h"
#include "resources/Artwork.h"

namespace info {

QString helpText()
{
    // Lines end in a bare LF, not CR LF as the credits do; the heading's leading spaces are part
    // of the text the label shows.
    return QStringLiteral("        Welcome to Trelvane Audio Player Help\n"
                          "\n"
                          "TRELVANE AUDIO PLAYER FUNCTIONS:\n"
                          "\n"
                          "I<I- Rewinds The Song To The Beginning.\n"
                          "I>I- Goes To The End Of The Song.\n"
                          "I>- Plays The Song.\n"
                          "II- Pauses/Resumes The Song Playing.\n"
                          "<II- Slow Backwards.\n"
                          "II>- Slow Forward.\n"
                          "[ ]- Stops The Song Playing.\n"
                          "O- Records Over The Song, Using A Microphone.    (Only Works On Wav Files)");
}

HelpWindow::HelpWindow()
    : kit::ClassicWindow(QStringLiteral("frmHelp"), {kit::px(3975), kit::px(4140)},
                         kit::TitleButton::Minimize | kit::TitleButton::Close)
{
    setWindowTitle(QStringLiteral("Trelvane Audio Player Help"));
    setWindowIcon(resources::assetIcon(QStringLiteral("icoHelp")));
    setBackgroundColor(Qt::black);
    // The texture is loaded once and used twice: as the window's background and, through the
    // resolver below, as Command1's picture.
    const QPixmap texture = resources::assetPixmap(QStringLiteral("artBackground"));
    setBackgroundPicture(texture);
    // The resolver ignores the name it is given, so any picture this design names gets the same
    // texture.
    const kit::Controls controls = kit::build(
        client(),
        {
            kit::label("Label1", 120, 120, 3735, 3495).caption(helpText()).fore(kit::rgb(128, 128, 255))
                .back(Qt::black).border(kit::BorderStyle::Single).wrap(),
            kit::graphicButton("Command1", 720, 3720, 2535, 375).caption(QStringLiteral("Close Window"))
                .back(kit::rgb(192, 192, 192)).picture("artBackground"),
        },
        [&](const QString&) { return texture; });
    // Closing is the button's only action; the window has no other control that acts.
    controls.onClick(QStringLiteral("Command1"), [this] { close(); });
}

} // namespace info
