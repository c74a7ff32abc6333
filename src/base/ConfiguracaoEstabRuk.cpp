// The company settings of CFGEMPRESARUK that the older model reads by name through the establishment
// settings (ControleEstab): the charge control, the posting of charges and the start dates of cost
// centres and locations. The establishment does not narrow them; a company without a row reads as
// nothing configured (charge control 1, posting per account).
#include "db/Connection.h"
#include "suite/ControleEstab.h"

namespace {

QVariant lerCfg(Connection& conn, int empresa, const QString& coluna, const QVariant& semValor) {
    if (!conn.tableExists(QStringLiteral("CFGEMPRESARUK")))
        return semValor;
    // No row and an empty column read alike.
    const QVariant v = conn.PegarValorCampo(QStringLiteral("CFGEMPRESARUK"), coluna, QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"),
                                            {{QStringLiteral("pCodigoEmpresa"), empresa}});
    return v.isNull() || v.toString().trimmed().isEmpty() ? semValor : v;
}

struct Registro {
    Registro() {
        const struct {
            const char* nome;
            QVariant semValor;
        } configuracoes[] = {
            {"CONTROLEENCARGO", 1},
            {"TIPOCONTABILIZACAO", 1},
            {"INICIOUTILCENTROCUSTO", QVariant()},
            {"INICIOUTILLOCALFISICO", QVariant()},
        };
        for (const auto& c : configuracoes) {
            const QString coluna = QString::fromLatin1(c.nome);
            const QVariant semValor = c.semValor;
            TnDMControleEstab::RegistrarConfiguracao(
                coluna, [coluna, semValor](Connection& conn, int empresa, int) { return lerCfg(conn, empresa, coluna, semValor); });
        }
    }
};

const Registro registro;

}  // namespace
