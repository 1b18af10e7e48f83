// The form of one saved server: its name, host, port, password, cover web port and stream
// address. OK keeps the form open, with the reason in a sentence, while the check given
// refuses what was typed.
#ifndef KORVO_VIEWS_SERVERDIALOG_H
#define KORVO_VIEWS_SERVERDIALOG_H

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// What the form holds; a port field that is empty or no number reads as -1.
struct ServerFields {
    QString name;
    QString host;
    int port = 6600;
    QString password;
    int coverWebPort = 6680;
    QString streamAddress;
};

class ServerDialog : public QDialog
{
    Q_OBJECT
public:
    // Says why the fields cannot be kept; an empty text keeps them.
    using Check = std::function<QString(const ServerFields &fields)>;

    ServerDialog(QWidget *parent, const QString &title, const ServerFields &fields, Check check);

    // The fields as typed, names and hosts without blanks at their ends.
    ServerFields fields() const;
    // The sentence of the last refusal, empty before one.
    QString problem() const;

    QLineEdit *nameEdit;
    QLineEdit *hostEdit;
    QLineEdit *portEdit;
    QLineEdit *passwordEdit;
    QLineEdit *coverPortEdit;
    QLineEdit *streamEdit;
    QPushButton *okButton;

public slots:
    void accept() override;

private:
    QLineEdit *addField(class QFormLayout *form, const QString &label, QWidget *parent);

    Check check;
    QLabel *problemLine;
};

#endif
