#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Help > About: the version, a disclaimer and the credits.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget *owner);

    QPushButton *Command1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
