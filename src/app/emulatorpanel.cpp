#include "emulatorpanel.h"

#include "twips.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tamsel {

namespace {

QRect textRoom(const QWidget *panel)
{
    return Twips::forWidget(panel).rect(120, 270, 5775, 1590);
}

} // namespace

EmulatorPanel::EmulatorPanel(QWidget *parent)
    : QGroupBox(QStringLiteral("What the emulator will do"), parent)
{
    const Twips twips = Twips::forWidget(this);
    m_hint =
        new QLabel(QStringLiteral("Open a game to see what the emulator will do with it."), this);
    m_hint->setObjectName(QStringLiteral("lblEmulatorHint"));
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_hint->setGeometry(textRoom(this));

    cmdUseRom = new QPushButton(QStringLiteral("&Use the ROM's settings"), this);
    cmdUseRom->setObjectName(QStringLiteral("cmdUseRom"));
    cmdUseRom->setGeometry(twips.rect(120, 1935, 2535, 375));
    cmdUseRom->setEnabled(false);

    // At most one is offered at a time: the first needs a save file, the second none.
    cmdReadableSave =
        new QPushButton(QStringLiteral("Make the save file &readable by VBA-M"), this);
    cmdReadableSave->setObjectName(QStringLiteral("cmdReadableSave"));
    cmdReadableSave->setGeometry(twips.rect(2775, 1935, 3120, 375));
    cmdReadableSave->hide();
    cmdEmptySave = new QPushButton(QStringLiteral("Make an &empty 128K save file"), this);
    cmdEmptySave->setObjectName(QStringLiteral("cmdEmptySave"));
    cmdEmptySave->setGeometry(twips.rect(2775, 1935, 3120, 375));
    cmdEmptySave->hide();
}

void EmulatorPanel::showLines(const std::vector<std::string> &lines, bool canUseRom,
                              bool offerReadableSave, bool offerEmpty128KSave)
{
    cmdReadableSave->setVisible(offerReadableSave);
    cmdEmptySave->setVisible(offerEmpty128KSave);
    if (!txtEmulator && lines.empty()) {
        cmdUseRom->setEnabled(canUseRom);
        return;
    }
    if (!txtEmulator) {
        txtEmulator = new QPlainTextEdit(this);
        txtEmulator->setObjectName(QStringLiteral("txtEmulator"));
        txtEmulator->setReadOnly(true);
        txtEmulator->setTextInteractionFlags(Qt::TextSelectableByMouse
                                             | Qt::TextSelectableByKeyboard);
        // Selected with the mouse, read by a screen reader; Tab passes over it to the button.
        txtEmulator->setFocusPolicy(Qt::ClickFocus);
        txtEmulator->setAccessibleName(title());
        txtEmulator->setGeometry(textRoom(this));
        txtEmulator->show();
        delete m_hint;
        m_hint = nullptr;
    }
    QStringList paragraphs;
    for (const std::string &line : lines)
        paragraphs << QString::fromStdString(line);
    // Laying the text out again is most of the cost of showing it; the same text stays as it
    // stands, its selection and scrolling too.
    const QString text = paragraphs.join(QLatin1Char('\n'));
    if (text != m_text) {
        txtEmulator->setPlainText(text);
        m_text = text;
    }
    cmdUseRom->setEnabled(canUseRom);
}

} // namespace tamsel
