#include "emulatorpanel.h"

#include "twips.h"

#include <QPlainTextEdit>
#include <QPushButton>

EmulatorPanel::EmulatorPanel(QWidget *parent)
    : QGroupBox(QStringLiteral("What the emulator will do"), parent)
{
    const tamsel::Twips twips = tamsel::Twips::forWidget(this);
    txtEmulator = new QPlainTextEdit(this);
    txtEmulator->setObjectName(QStringLiteral("txtEmulator"));
    txtEmulator->setReadOnly(true);
    // Selected with the mouse, read by a screen reader; Tab passes over it to the button.
    txtEmulator->setFocusPolicy(Qt::ClickFocus);
    txtEmulator->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtEmulator->setAccessibleName(title());
    txtEmulator->setGeometry(twips.rect(120, 270, 5775, 1590));
    txtEmulator->setPlainText(
        QStringLiteral("Open a game to see what the emulator will do with it."));

    cmdUseRom = new QPushButton(QStringLiteral("&Use the ROM's settings"), this);
    cmdUseRom->setObjectName(QStringLiteral("cmdUseRom"));
    cmdUseRom->setGeometry(twips.rect(120, 1935, 2535, 375));
    cmdUseRom->setEnabled(false);
}

void EmulatorPanel::showLines(const std::vector<std::string> &lines, bool canUseRom)
{
    QStringList paragraphs;
    for (const std::string &line : lines)
        paragraphs << QString::fromStdString(line);
    txtEmulator->setPlainText(paragraphs.join(QLatin1Char('\n')));
    cmdUseRom->setEnabled(canUseRom);
}
