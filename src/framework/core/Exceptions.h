#pragma once
// Errors are exceptions carrying Portuguese messages; only the screens and the job runner catch them.
#include <QString>
#include <exception>
#include <string>

// Plain exception with a text.
class nException : public std::exception {
public:
    explicit nException(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// Silent stop: the operation ends without a message.
class EAbort : public nException {
public:
    EAbort() : nException(QStringLiteral("Operação abortada")) {}
};

[[noreturn]] inline void Abort() { throw EAbort(); }

// A database error, with the class that ErroBanco reports (1 = key already taken).
class EDatabaseError : public nException {
public:
    enum Classe { Outro = 0, ChaveDuplicada = 1 };
    EDatabaseError(QString message, QString nativeCode, Classe classe, QString sql = {})
        : nException(std::move(message)), m_nativeCode(std::move(nativeCode)), m_classe(classe), m_sql(std::move(sql)) {}
    const QString& nativeCode() const { return m_nativeCode; }
    Classe classe() const { return m_classe; }
    const QString& sql() const { return m_sql; }
    // The server's own words, for a detail line (the message is the Portuguese one).
    const QString& detalhe() const { return m_detalhe; }
    EDatabaseError& comDetalhe(QString detalhe) {
        m_detalhe = std::move(detalhe);
        return *this;
    }

private:
    QString m_nativeCode;
    Classe m_classe;
    QString m_sql;
    QString m_detalhe;
};

// ErroBanco: the class of a database error, 0 when the exception is not one.
inline int ErroBanco(const std::exception& e) {
    if (auto* db = dynamic_cast<const EDatabaseError*>(&e))
        return db->classe();
    return 0;
}
