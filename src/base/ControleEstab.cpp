/*
 * Reads single establishment settings, querying the database on each call. The typed readers all
 * go through Valor and convert its result, so an undeclared name throws from any of them.
 */
#include "base/ControleEstab.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/Schema.h"

QVariant TnControleEstab::Valor(int codigoEmpresa, int codigoEstab, const QString& nome) const {
    // The setting's name becomes a column name in the SQL text, so only declared columns pass.
    const TabelaDef* estab = Schema::global().find(QStringLiteral("ESTAB"));
    const ColunaDef* coluna = estab ? estab->coluna(nome.trimmed()) : nullptr;
    if (!coluna)
        throw nException(QStringLiteral("Configuração de estabelecimento desconhecida: %1.").arg(nome));
    // The column name placed in the SQL is the schema's own, not the caller's text.
    return Sessao::atual().nDMConexao().PegarValorCampo(
        QStringLiteral("ESTAB"), coluna->nome, QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab"),
        {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa}, {QStringLiteral("pCodigoEstab"), codigoEstab}});
}

bool TnControleEstab::AsBoolean(int codigoEmpresa, int codigoEstab, const QString& nome) const {
    // Case and padding are ignored; a null becomes empty text and so reads as false.
    const QString v = Valor(codigoEmpresa, codigoEstab, nome).toString().trimmed().toUpper();
    return v == QLatin1String("1") || v == QLatin1String("S") || v == QLatin1String("T");
}

int TnControleEstab::AsInteger(int codigoEmpresa, int codigoEstab, const QString& nome) const {
    // Null or non-numeric values give 0, so a stored 0 cannot be told from a missing value.
    return Valor(codigoEmpresa, codigoEstab, nome).toInt();
}

QDate TnControleEstab::AsDateTime(int codigoEmpresa, int codigoEstab, const QString& nome) const {
    return Valor(codigoEmpresa, codigoEstab, nome).toDate();
}

TnControleEstab& ControleEstab() {
    static TnControleEstab c;
    return c;
}
