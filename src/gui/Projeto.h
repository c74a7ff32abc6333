#pragma once
// Start-up of the desktop program: deliverables, database and conversion, splash, log-in (the first
// start asks for the administrator), company and establishment, then the main window until it closes.
// The rules of each step live headless in app/Inicio.h; these are their windows.
#include <QDialog>
#include <QString>
#include <QStringList>

class Connection;
class QComboBox;
class QLabel;
class QLineEdit;
class TnFrmMain;

struct OpcoesProjeto {
    QString urlBanco;  // empty: --db of the command line, else the setting/RUK_DB default
    QString usuario;  // name suggested in the log-in
    QStringList pacotesExtras;  // further libraries of classes
};

// The launcher's splash, menu and log-in classes name the built-in windows until it brings its own.
// `menuVar` points at the main window while it is open. Gives the application's exit code.
int ExecutarProjeto(const QString& titulo, const QString& splashClass, const QString& menuClass, TnFrmMain** menuVar, const QString& loginClass,
                    const OpcoesProjeto& opcoes = {});

// Log-in: name and password; a refusal keeps the dialog open with the message.
class TnDlgLogin : public QDialog {
    Q_OBJECT
public:
    TnDlgLogin(Connection& conn, const QString& usuario, QWidget* parent = nullptr);
    QLineEdit* edNome() const { return m_nome; }
    QLineEdit* edSenha() const { return m_senha; }
    QLabel* lbMensagem() const { return m_mensagem; }
    void entrar();

private:
    Connection& m_conn;
    QLineEdit* m_nome;
    QLineEdit* m_senha;
    QLabel* m_mensagem;
};

// First start: the administrator's name and password, typed twice.
class TnDlgPrimeiroAcesso : public QDialog {
    Q_OBJECT
public:
    explicit TnDlgPrimeiroAcesso(Connection& conn, QWidget* parent = nullptr);
    QLineEdit* edNome() const { return m_nome; }
    QLineEdit* edSenha() const { return m_senha; }
    QLineEdit* edConfirmacao() const { return m_confirmacao; }
    QLabel* lbMensagem() const { return m_mensagem; }
    void cadastrar();

private:
    Connection& m_conn;
    QLineEdit* m_nome;
    QLineEdit* m_senha;
    QLineEdit* m_confirmacao;
    QLabel* m_mensagem;
};

// The active company and establishment; without any company the person goes on without one.
class TnDlgEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TnDlgEmpresa(Connection& conn, QWidget* parent = nullptr);
    QComboBox* cbEmpresa() const { return m_empresa; }
    QComboBox* cbEstab() const { return m_estab; }
    int empresa() const;
    int estab() const;

private:
    void carregarEstabs();
    Connection& m_conn;
    QComboBox* m_empresa;
    QComboBox* m_estab;
};
