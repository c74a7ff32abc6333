#pragma once
// The attributes of an account of the chart (PLANOESPEC) by name: "TaxaEncargo", "LimiteEncargo",
// "TipoEncargo", "TipoConta", "ContaImob", "ClassifConta", "DescrConta" (names without case), read on
// the session's connection and kept until Refresh. A missing account reads as 0 or empty text.
#include <QHash>
#include <QString>
#include <QVariant>

class Connection;

class TnDMControleContaCtb {
public:
    double AsFloat(int empresa, qint64 conta, const QString& nome);
    int AsInteger(int empresa, qint64 conta, const QString& nome);
    QString AsString(int empresa, qint64 conta, const QString& nome);
    // Whether the chart holds the account.
    bool Existe(int empresa, qint64 conta);
    // The raw value; throws nException for an attribute the chart does not have.
    QVariant Valor(int empresa, qint64 conta, const QString& nome);
    void Refresh();

private:
    const QVariantList& linha(int empresa, qint64 conta);
    QHash<QString, QVariantList> m_cache;  // "empresa|conta" -> the columns, empty when missing
    const Connection* m_conexao = nullptr;
};

TnDMControleContaCtb& ControleContaCtb();
