/*
 * Builds a small modal dialog of fixed size from a table of labels and one OK button, and decides
 * itself what Enter and Escape do in it. The constructor takes the default role from the button
 * and gives it the focus; keyPressEvent() relies on that, as it presses the button only while it
 * holds the focus.
 */
#include "frmabout.h"

#include "appearance.h"
#include "twips.h"
#include "version.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using tamsel::Twips;

frmAbout::frmAbout(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tamsel"));
    setFont(tamsel::windowFont());
    setModal(true);
    const Twips twips = Twips::forWidget(owner ? owner : this);
    setFixedSize(twips.toPixels(6210), twips.toPixels(3120));

    struct Text {
        const char *name;
        const char *text;
        int left, top, width, height;
    };
    // Positions and sizes are in twips, in the order left, top, width, height. twips.rect() turns
    // them into pixels, so the labels scale together with the window's fixed size.
    static const Text texts[] = {
        {"Label1", TAMSEL_VERSION, 1320, 1080, 855, 255},
        {"Label2", "Version", 240, 1080, 735, 255},
        {"Label3", "Disclamer:", 120, 1560, 855, 255},
        {"Label4", "Tamsel, by the Tamsel developers", 120, 240, 2055, 495},
        {"Label5", "I am not responsible for anything this program will cause.", 120, 1920, 2295,
         495},
        {"Label6", "Thanks to everyone who tried it out.", 2880, 1440, 2895, 255},
        {"Label7",
         "Free software under the MIT licence. ZIP archives are read with libzip and zlib, thanks "
         "to their authors.",
         3120, 120, 3015, 975},
    };
    for (const Text &t : texts) {
        auto *label = new QLabel(QLatin1String(t.text), this);
        label->setObjectName(QLatin1String(t.name));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        label->setGeometry(twips.rect(t.left, t.top, t.width, t.height));
    }

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twips.rect(3600, 2160, 1455, 495));
    // QDialog makes its push buttons auto-default, which would let it press OK on Enter by its own
    // rules; with both switched off, Enter is left to keyPressEvent().
    Command1->setDefault(false);
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    Command1->setFocus();
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Accepted without calling the base class, since QDialog would reject the dialog on Escape.
    case Qt::Key_Escape:
        event->accept(); // Escape closes nothing here.
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the button that has the focus, as Space does.
        if (Command1->hasFocus()) {
            Command1->click();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}
