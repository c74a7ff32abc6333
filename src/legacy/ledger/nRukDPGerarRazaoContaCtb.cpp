/*
 * Adapts the base ledger to ledger accounts. Before the engine runs, SelecaoCodigos replaces a
 * chosen synthetic account with the analytic accounts below it; after the lines are written,
 * DepoisGerar adds title rows when there is a screen. Those rows carry only keys, names and a
 * title type, and the display handlers set in the constructor turn them into headings in the date
 * column. Since the relation parameter is not offered, the per-account data set stays empty.
 */
#include "legacy/ledger/nRukDPGerarRazaoContaCtb.h"

#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <QStringList>

TnRukDPGerarRazaoContaCtb::TnRukDPGerarRazaoContaCtb(QObject* owner) : TnRukDPGerarRazao(owner) {
    CriarParametros(QStringLiteral("Razão por Conta Contábil"), QStringLiteral("CONTACTB"), false);
    TnkxParamItem& agrupar = nkxPowerParam()->Add(QStringLiteral("pAgruparFilial"), QStringLiteral("Agrupar por Filial"), nkxptHidden);
    agrupar.padrao = QStringLiteral("0");
    // Repeated because the call inside CriarParametros ran before this parameter existed.
    nkxPowerParam()->AplicarPadroes();
    TnClientDataSet& ds = cdsRazao();
    ds.FieldByName(QStringLiteral("CodigoEstab")).SetDisplayLabel(QStringLiteral("Filial"));
    ds.FieldByName(QStringLiteral("Descricao")).SetDisplayLabel(QStringLiteral("Descrição"));
    ds.FieldByName(QStringLiteral("Classificacao")).SetDisplayLabel(QStringLiteral("Classificação"));
    ds.FieldByName(QStringLiteral("Valor")).SetDisplayFormat(QStringLiteral(",0.00"));
    // Replaces the base's handler for this field, with a longer list that also names type 6. A
    // null type passes the title test and comes back from TextoDaLista as empty text.
    ds.FieldByName(QStringLiteral("Tipo")).OnGetText = [](const TnField& f) {
        if (!f.IsNull() && f.AsInteger() <= TipoRazaoAntigo::TituloEstab)
            return QString();  // a title row: its text stands in the date column
        return TextoDaLista(
            QStringLiteral("Saldo Anterior=1;Acrescimos Período=2;Entrada Transferência=3;Baixas Período=4;Saidas Trasferência=5;"
                           "Saldo Atual=6;Encargos no Período=7;Baixa Enc. Período=8;Saldo Atual=10"),
            f.AsVariant());
    };
    // Hidden from view only: the title texts and the sorting still read these fields.
    for (const char* oculto : {"CodigoEstab", "Descricao", "Classificacao", "Codigo"})
        ds.FieldByName(QString::fromLatin1(oculto)).SetVisible(false);
    // The title rows carry their text in the date column, so that grid and paper show it.
    ds.FieldByName(QStringLiteral("Data")).OnGetText = [this](const TnField& f) {
        const TnClientDataSet& linha = f.DataSet();
        const TnField& tipo = linha.FieldByName(QStringLiteral("Tipo"));
        // The type is tested before the date because title rows have a null date. Account 1234
        // with classification 1.2.3 shows as "1234   -   1.2.3   -   " followed by its
        // description.
        if (!tipo.IsNull() && tipo.AsInteger() == TipoRazaoAntigo::TituloConta)
            return QStringLiteral("%1   -   %2   -   %3")
                .arg(QString::number(qint64(linha.FieldByName(QStringLiteral("Codigo")).AsFloat())),
                     linha.FieldByName(QStringLiteral("Classificacao")).AsString(), linha.FieldByName(QStringLiteral("Descricao")).AsString());
        if (!tipo.IsNull() && tipo.AsInteger() == TipoRazaoAntigo::TituloEstab)
            return MontarTexto(linha.FieldByName(QStringLiteral("CodigoEstab")).AsInteger()).trimmed();
        return f.IsNull() ? QString() : f.AsDate().toString(QStringLiteral("dd/MM/yyyy"));
    };
}

void TnRukDPGerarRazaoContaCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    CriarAction(actions, handler, modulos, QStringLiteral("999 Antigo Patrimonial\\Consultas"), QStringLiteral("Razão por Conta Contábil"), 1);
}

QStringList TnRukDPGerarRazaoContaCtb::GetRegistro() const {
    return {QStringLiteral("PLANOESPEC"), QStringLiteral("CONTACTB"), QStringLiteral("DESCRCONTA"), QStringLiteral("CLASSIFCONTA"),
            QStringLiteral("TIPOCONTA")};
}

// One synthetic account selected: the analytic accounts below it, by classification at a level boundary.
QString TnRukDPGerarRazaoContaCtb::SelecaoCodigos() {
    qint64 conta = 0;
    // Only a single number can be widened; an empty selection or a list such as "10;20" is used as
    // typed.
    if (FCodigos.isEmpty() || !nConversao::paraInt64(FCodigos, &conta))
        return FCodigos;
    const QVariant reg = conexao().PegarValorCampo(QStringLiteral("PLANOESPEC"), QStringLiteral("TIPOCONTA, CLASSIFCONTA"),
                                                   QStringLiteral("CODIGOEMPRESA = :pE AND CONTACTB = :pC"),
                                                   {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pC"), ValorGrande(conta)}});
    const QVariantList r = reg.toList();
    // Fewer than two values means no usable account record; a type other than 1 means the account
    // is not synthetic. Either way the selection stays as it was.
    if (r.size() < 2 || r[0].toInt() != 1)
        return FCodigos;
    // For classification 1.2 the pattern is "1.2.%": it takes in 1.2.01 but not 1.20.01, which a
    // pattern without the dot would also match.
    auto q = conexao().ExecutarSQL(QStringLiteral("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pE AND TIPOCONTA = :pTipo "
                                                  "AND CLASSIFCONTA LIKE :pClassif ORDER BY CONTACTB"),
                                   {{QStringLiteral("pE"), FCodigoEmpresa},
                                    {QStringLiteral("pTipo"), QStringLiteral("2")},
                                    {QStringLiteral("pClassif"), r[1].toString() + QStringLiteral(".%")}});
    QStringList codigos;
    for (const QVariantList& l : q->rows())
        codigos << QString::number(qint64(l[0].toDouble()));
    // No analytic account below it: nothing is listed.
    return codigos.isEmpty() ? QStringLiteral("-1") : codigos.join(u';');
}

QString TnRukDPGerarRazaoContaCtb::MontarTexto(int estab) {
    auto it = m_apelidos.constFind(estab);
    if (it == m_apelidos.cend()) {
        const QVariant v = conexao().PegarValorCampo(QStringLiteral("ESTAB"), QStringLiteral("APELIDOESTAB"),
                                                     QStringLiteral("CODIGOEMPRESA = :pE AND CODIGOESTAB = :pS"),
                                                     {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pS"), estab}});
        it = m_apelidos.insert(estab, v.toString());
    }
    // Establishment 7 gives fourteen spaces, "0007  -  " and its short name; the date column trims
    // the indent away.
    return QString(14, u' ') + QStringLiteral("%1").arg(estab, 4, 10, QLatin1Char('0')) + QStringLiteral("  -  ") + *it;
}

// On screen every account gets a title row and, unless one establishment alone was chosen, every
// establishment under it one too; they sort ahead of their lines (no origin, no date).
void TnRukDPGerarRazaoContaCtb::DepoisGerar() {
    if (!TemTela())
        return;
    qint64 um = 0;
    // "5" means one establishment and needs no establishment titles; empty text, "0" or a list
    // such as "1;2" turns them on.
    const bool multEstab = !(nConversao::paraInt64(FCodigoEstab, &um) && um != 0);
    TnClientDataSet& ds = cdsRazao();
    // Puts the account ahead of the establishment, so that all rows of one account are adjacent
    // and the change test below finds each account once.
    ds.SetIndexFieldNames(QStringLiteral("Classificacao;Codigo;CodigoEstab;Origem;Data;Tipo"));
    struct Titulo {
        int estab;
        double codigo;
        QString classif, descr;
        int tipo;
    };
    // Titles are collected first and appended after the walk, because appending moves the cursor
    // and adds rows to the set being read.
    QList<Titulo> titulos;
    double ultimaConta = 0;
    int ultimoEstab = 0;
    TnField& dCodigo = ds.FieldByName(QStringLiteral("Codigo"));
    TnField& dCodigoEstab = ds.FieldByName(QStringLiteral("CodigoEstab"));
    TnField& dClassificacao = ds.FieldByName(QStringLiteral("Classificacao"));
    TnField& dDescricao = ds.FieldByName(QStringLiteral("Descricao"));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const double codigo = dCodigo.AsFloat();
        const int estab = dCodigoEstab.AsInteger();
        const QString classif = dClassificacao.AsString();
        const QString descr = dDescricao.AsString();
        if (codigo != ultimaConta) {
            titulos.append({estab, codigo, classif, descr, TipoRazaoAntigo::TituloConta});
            ultimaConta = codigo;
            // Makes the next account announce its establishment again. With account 10 in
            // establishments 1 and 2 and account 11 in 2, the titles are 10, 1, 2, 11, 2; without
            // the reset the last would be lost.
            ultimoEstab = 0;
        }
        if (multEstab && estab != ultimoEstab) {
            titulos.append({estab, codigo, classif, descr, TipoRazaoAntigo::TituloEstab});
            ultimoEstab = estab;
        }
    }
    TnField& dTipo = ds.FieldByName(QStringLiteral("Tipo"));
    for (const Titulo& t : titulos) {
        // Origem, Data and Valor are left unset. An account title takes the number of the first
        // establishment met under that account.
        ds.Append();
        dCodigoEstab.SetAsInteger(t.estab);
        dCodigo.SetAsVariant(t.codigo);
        dClassificacao.SetAsString(t.classif);
        dDescricao.SetAsString(t.descr);
        dTipo.SetAsInteger(t.tipo);
        ds.Post();
    }
}

static const nClassRegistrar<TnRukDPGerarRazaoContaCtb> reg("TnRukDPGerarRazaoContaCtb");
