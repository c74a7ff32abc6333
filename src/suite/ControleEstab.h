#pragma once
// The establishment settings by name ("UsaContabilidade", "DataInicialExerc", "DataFinalExerc",
// "UTILCENTROCUSTO", "UTILLOCALFISICO", "ApelidoEstab", "INSCRFEDERAL", …; names without case), read
// from ESTAB on the session's connection and kept until Refresh. A missing establishment reads as
// false, a null date, empty text or 0. Other modules may add settings of their own by name.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

class Connection;

class TnDMControleEstab {
public:
    // A setting that another module keeps: its value for (company, establishment), null when none.
    using Leitor = std::function<QVariant(Connection&, int empresa, int estab)>;
    static void RegistrarConfiguracao(const QString& nome, Leitor leitor);
    static void RemoverConfiguracao(const QString& nome);

    bool AsBoolean(int empresa, int estab, const QString& nome);
    QDateTime AsDateTime(int empresa, int estab, const QString& nome);
    QDate AsDate(int empresa, int estab, const QString& nome) { return AsDateTime(empresa, estab, nome).date(); }
    QString AsString(int empresa, int estab, const QString& nome);
    int AsInteger(int empresa, int estab, const QString& nome);
    double AsFloat(int empresa, int estab, const QString& nome);
    // The raw value; throws nException for a name nobody knows.
    QVariant Valor(int empresa, int estab, const QString& nome);
    // Forgets what was read.
    void Refresh();

private:
    QHash<QString, QVariant> m_cache;  // "empresa|estab|NOME"
    const Connection* m_conexao = nullptr;
};

// The session's establishment settings.
TnDMControleEstab& ControleEstab();
