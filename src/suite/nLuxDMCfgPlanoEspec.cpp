/*
 * Edits the classification masks of each company, for the chart of accounts and the cost centres
 * alike. TnSuiteDMCfgMascara does the work, and the two subclasses only supply table names, a
 * column name and wording. Its constructor builds the query and the field definitions, an exit
 * handler spreads the first mask on a new row, and ValidarDado fills, checks and locks the nine
 * masks. The chart's table and column are kept as members because that last step searches the
 * chart.
 */
#include "suite/nLuxDMCfgPlanoEspec.h"

#include "core/Utils.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "registry/Registry.h"

namespace {
QString campoMascara(int n) { return QStringLiteral("MASCGRUPO%1").arg(n); }

const nClassRegistrar<TnLuxDMCfgPlanoEspec> regPlano("TnLuxDMCfgPlanoEspec");
const nClassRegistrar<TnLuxDMCfgCentroCusto> regCentro("TnLuxDMCfgCentroCusto");
}  // namespace

// tabelaCfg is needed only for the query built here, so it is not stored. Table and column names
// go straight into SQL text, so they have to be constants such as those the subclasses pass.
TnSuiteDMCfgMascara::TnSuiteDMCfgMascara(QObject* owner, const QString& tabelaCfg, QString tabelaPlano, QString campoClassif,
                                         const QString& caption, int indiceMenu, QString textoPlano)
    : TnSuiteDMCadastro(owner, caption, indiceMenu, QStringLiteral("A empresa %1 já possui esta configuração.")),
      m_tabelaPlano(std::move(tabelaPlano)), m_campoClassif(std::move(campoClassif)), m_textoPlano(std::move(textoPlano)) {
    TnFormDefinicao& d = Definicao();
    QStringList campos{QStringLiteral("t_t.CODIGOEMPRESA")};
    for (int n = 1; n <= 9; ++n)
        campos << QStringLiteral("t_t.") + campoMascara(n);
    d.sql = QStringLiteral("Select %1 from %2 t_t ORDER BY t_t.CODIGOEMPRESA").arg(campos.join(QStringLiteral(", ")), tabelaCfg);
    d.caption = caption;
    d.podeAlterarChave = false;
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    for (int n = 1; n <= 9; ++n) {
        TnDefinicao& m = d.campo(campoMascara(n));
        m.label = QStringLiteral("Classificação do Grupo %1").arg(n);
        m.hint = QStringLiteral("Informe a máscara do grupo %1").arg(n);
        m.tamanho = 30;
        m.caracteresValidos = QStringLiteral("9.");
        // Only group 1 is mandatory, because ValidarDado gives its mask to the groups left empty.
        m.requerido = n == 1;
    }
    SetDefIntExit(campoMascara(1), [this](TnField& f) {
        // On an existing row the copy would overwrite masks 2 to 9 that had been set separately.
        if (nClientDataSet().State() != TnDataSetState::dsInsert)
            return;
        for (int n = 2; n <= 9; ++n)
            nClientDataSet().FieldByName(campoMascara(n)).SetAsVariant(f.AsVariant());
    });
}

void TnSuiteDMCfgMascara::ValidarDado() {
    TnSuiteDMCadastro::ValidarDado();
    TnClientDataSet& ds = nClientDataSet();
    const QString primeira = ds.FieldByName(campoMascara(1)).AsString().trimmed();
    for (int n = 1; n <= 9; ++n) {
        TnField& f = ds.FieldByName(campoMascara(n));
        // Filling comes before the checks, so clearing mask 3 on an existing row counts as
        // changing it to mask 1 and meets the lock below.
        if (n > 1 && f.AsString().trimmed().isEmpty())
            f.SetAsString(primeira);
        const QString mascara = f.AsString().trimmed();
        if (!ValidarMascaraPlanoContas(mascara))
            throw EnField(&f, QStringLiteral("Máscara inválida no grupo %1: use apenas 9 e ponto, sem níveis vazios.").arg(n));
        if (ds.State() != TnDataSetState::dsEdit || f.OldValue().toString().trimmed() == mascara)
            continue;
        // The classifications already made with the old mask would no longer fit it.
        const QString grupo = QString::number(n);
        // Group 1 is matched by 1 itself or by anything that starts with "1.", so 1.01 locks it
        // while 10.01 does not. The single arg call fills both %1 places with the column name.
        if (conexao().PegarTemRegistro(m_tabelaPlano, {},
                                       QStringLiteral("CODIGOEMPRESA = :pEmpresa AND (%1 = :pGrupo OR %1 LIKE :pPrefixo)").arg(m_campoClassif),
                                       {{QStringLiteral("pEmpresa"), EmpresaAtual()},
                                        {QStringLiteral("pGrupo"), grupo},
                                        {QStringLiteral("pPrefixo"), grupo + QStringLiteral(".%")}}))
            throw EnField(&f, QStringLiteral("A máscara do grupo %1 não pode ser alterada: já há %2 nesse grupo.").arg(grupo, m_textoPlano));
    }
}

TnLuxDMCfgPlanoEspec::TnLuxDMCfgPlanoEspec(QObject* owner)
    : TnSuiteDMCfgMascara(owner, QStringLiteral("CFGPLANOESPEC"), QStringLiteral("PLANOESPEC"), QStringLiteral("CLASSIFCONTA"),
                          QStringLiteral("Configuração do Plano de Contas"), 4, QStringLiteral("contas")) {}

// TnLuxDMCentroCusto names the same CFGCENTROCUSTO as its mask table, so the two must agree.
TnLuxDMCfgCentroCusto::TnLuxDMCfgCentroCusto(QObject* owner)
    : TnSuiteDMCfgMascara(owner, QStringLiteral("CFGCENTROCUSTO"), QStringLiteral("CENTROCUSTO"), QStringLiteral("CLASSIFCENTROCUSTO"),
                          QStringLiteral("Configuração de Centros de Custo"), 6, QStringLiteral("centros de custo")) {}
