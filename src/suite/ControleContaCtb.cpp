/*
 * Looks up attributes of an account in PLANOESPEC and converts them to the type asked for. The
 * typed readers go through Valor, which turns the name into a position in colunas(), and linha,
 * which fetches the whole row on first use and keeps it until Refresh or a change of connection.
 */
#include "suite/ControleContaCtb.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"

namespace {
const QStringList& colunas() {
    // The same order builds the select list and gives the index into the cached row, so one list
    // keeps names and values matched.
    static const QStringList c{QStringLiteral("TAXAENCARGO"), QStringLiteral("LIMITEENCARGO"), QStringLiteral("TIPOENCARGO"),
                               QStringLiteral("TIPOCONTA"),   QStringLiteral("CONTAIMOB"),     QStringLiteral("CLASSIFCONTA"),
                               QStringLiteral("DESCRCONTA")};
    return c;
}
}  // namespace

const QVariantList& TnDMControleContaCtb::linha(int empresa, qint64 conta) {
    Connection& conn = Sessao::atual().nDMConexao();
    // Rows read through another connection may belong to another database, so none of them may
    // answer here.
    if (m_conexao != &conn) {
        m_cache.clear();
        m_conexao = &conn;
    }
    const QString chave = QStringLiteral("%1|%2").arg(empresa).arg(conta);
    auto it = m_cache.find(chave);
    if (it == m_cache.end())
        it = m_cache.insert(chave, conn.PegarValorCampo(QStringLiteral("PLANOESPEC"), colunas().join(QStringLiteral(", ")),
                                                        QStringLiteral("CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta"),
                                                        {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pConta"), conta}})
                                       .toList());
    // The reference points into the hash, so callers must finish with it before the next lookup or
    // Refresh.
    return *it;
}

QVariant TnDMControleContaCtb::Valor(int empresa, qint64 conta, const QString& nome) {
    const qsizetype i = colunas().indexOf(nome.trimmed().toUpper());
    if (i < 0)
        throw nException(QStringLiteral("Atributo de conta contábil \"%1\" desconhecido.").arg(nome));
    const QVariantList& l = linha(empresa, conta);
    return i < l.size() ? l.at(i) : QVariant();
}

bool TnDMControleContaCtb::Existe(int empresa, qint64 conta) { return !linha(empresa, conta).isEmpty(); }

double TnDMControleContaCtb::AsFloat(int empresa, qint64 conta, const QString& nome) {
    const QVariant v = Valor(empresa, conta, nome);
    return v.isNull() ? 0.0 : v.toDouble();
}

int TnDMControleContaCtb::AsInteger(int empresa, qint64 conta, const QString& nome) {
    const QVariant v = Valor(empresa, conta, nome);
    if (v.isNull())
        return 0;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    // "3" is read directly; "3.7" fails as an integer and is cut to 3 by way of double.
    return ok ? n : int(v.toDouble());
}

QString TnDMControleContaCtb::AsString(int empresa, qint64 conta, const QString& nome) {
    const QVariant v = Valor(empresa, conta, nome);
    return v.isNull() ? QString() : v.toString();
}

void TnDMControleContaCtb::Refresh() { m_cache.clear(); }

TnDMControleContaCtb& ControleContaCtb() {
    static TnDMControleContaCtb c;
    return c;
}
