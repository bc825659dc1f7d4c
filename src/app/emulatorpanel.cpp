#include "emulatorpanel.h"

#include "twips.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace tamsel {

namespace {

// A line of the panel. It becomes selectable once it shows what the emulator will do: a label
// that can be selected lays out a text document in the application's own font as it is made,
// which loads that font (about a millisecond) for the hint shown at start-up alone.
QLabel *panelLine(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void makeSelectable(QLabel *label)
{
    if (!(label->textInteractionFlags() & Qt::TextSelectableByMouse))
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

QStyle::StandardPixmap iconOf(VerdictLevel level)
{
    switch (level) {
    case VerdictLevel::Information:
        break;
    case VerdictLevel::Warning:
        return QStyle::SP_MessageBoxWarning;
    case VerdictLevel::Critical:
        return QStyle::SP_MessageBoxCritical;
    }
    return QStyle::SP_MessageBoxInformation;
}

QString text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

EmulatorPanel::EmulatorPanel(QWidget *parent)
    : QGroupBox(QStringLiteral("What the emulator will do"), parent)
{
    const Twips twips = Twips::forWidget(this);
    lblVerdictIcon = new QLabel(this);
    lblVerdictIcon->setObjectName(QStringLiteral("lblVerdictIcon"));
    lblVerdictIcon->setGeometry(twips.rect(120, 285, 300, 300));
    lblVerdictIcon->hide();
    lblVerdict = panelLine(this, "lblVerdict");
    QFont bold = lblVerdict->font();
    bold.setBold(true);
    lblVerdict->setFont(bold);
    lblVerdict->setGeometry(twips.rect(480, 270, 5415, 480));
    lblAction = panelLine(this, "lblAction");
    lblAction->setGeometry(twips.rect(120, 780, 5775, 330));

    cmdUseRom = new QPushButton(QStringLiteral("&Use the ROM's settings"), this);
    cmdUseRom->setObjectName(QStringLiteral("cmdUseRom"));
    cmdUseRom->setGeometry(twips.rect(120, 1125, 2535, 375));
    cmdUseRom->setEnabled(false);

    // At most one of these is offered at a time, where the action calls for it.
    auto second = [&](const char *name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(twips.rect(2775, 1125, 3120, 375));
        button->hide();
        return button;
    };
    cmdUseFileItReads = second("cmdUseFileItReads", QStringLiteral("Use the &File It Reads"));
    cmdReadableSave =
        second("cmdReadableSave", QStringLiteral("Make the save file &readable by VBA-M"));
    cmdEmptySave = second("cmdEmptySave", QStringLiteral("Make an &empty 128K save file"));
}

void EmulatorPanel::showContent(const EmulatorPanelContent &view)
{
    cmdUseFileItReads->setVisible(view.button == PanelAction::UseFileItReads);
    cmdReadableSave->setVisible(view.offerReadableSave
                                && view.button != PanelAction::UseFileItReads);
    cmdEmptySave->setVisible(view.offerEmpty128KSave && !view.offerReadableSave
                             && view.button != PanelAction::UseFileItReads);
    cmdUseRom->setEnabled(view.canUseRom);
    lblVerdict->setText(text(view.verdict));
    lblAction->setText(text(view.action));
    // Before a ROM is scanned the first line stands alone: without a sign, not selectable, and
    // with no details to make the box for.
    const bool scanned = !view.lines.empty();
    if (scanned) {
        makeSelectable(lblVerdict);
        makeSelectable(lblAction);
        const int side = Twips::forWidget(this).toPixels(240);
        lblVerdictIcon->setPixmap(
            style()->standardIcon(iconOf(view.level), nullptr, this).pixmap(side));
    }
    lblVerdictIcon->setVisible(scanned);
    if (!scanned && !txtEmulator)
        return;
    if (!txtEmulator) {
        txtEmulator = new QPlainTextEdit(this);
        txtEmulator->setObjectName(QStringLiteral("txtEmulator"));
        txtEmulator->setReadOnly(true);
        txtEmulator->setTextInteractionFlags(Qt::TextSelectableByMouse
                                             | Qt::TextSelectableByKeyboard);
        // Reached with Tab after the buttons, scrolled with the arrow and page keys.
        txtEmulator->setFocusPolicy(Qt::StrongFocus);
        txtEmulator->setTabChangesFocus(true);
        txtEmulator->setAccessibleName(title());
        txtEmulator->setGeometry(Twips::forWidget(this).rect(120, 1560, 5775, 765));
        setTabOrder(cmdEmptySave, txtEmulator);
        txtEmulator->show();
    }
    QStringList paragraphs;
    for (const std::string &line : view.details)
        paragraphs << text(line);
    // Laying the text out again is most of the cost of showing it, so the same text is left
    // alone, which also keeps its selection and scrolling.
    const QString all = paragraphs.join(QLatin1Char('\n'));
    if (all != m_text) {
        txtEmulator->setPlainText(all);
        m_text = all;
    }
}

} // namespace tamsel
