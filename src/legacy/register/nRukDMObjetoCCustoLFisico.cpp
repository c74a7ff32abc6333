/*
 * Keeps the rows that allocate an item to cost centres or physical locations, with table and
 * column taken from m_v. When it is opened for one item, ConfigurarAutoValor fills a new row's
 * company, item and date. The enter handlers propose what is still unallocated, ValidarDado
 * refuses totals above the item's, and after a post VerificarValores decides whether the form may
 * close. calcular leaves the current row out of its sums, while VerificarValores counts every
 * stored row of the date. FAcessoMenu turns off the filter, the defaults and the closing checks.
 */
#include "legacy/register/nRukDMObjetoCCustoLFisico.h"

#include "core/Valores.h"
#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "forms/FormModels.h"
#include "base/CarimboUsuario.h"
#include "base/RukAcoes.h"
#include "menu/Action.h"

#include <algorithm>

namespace {

// Columns that both allocation tables share; the one that differs comes from m_v.campo.
const QString kEmpresa = QStringLiteral("CODIGOEMPRESA");
const QString kItem = QStringLiteral("CODIGOPATRIMONIOOBJCTB");
const QString kData = QStringLiteral("DATALCTORUK");
const QString kQuantidade = QStringLiteral("QUANTIDADE");
const QString kValor = QStringLiteral("VALORPATRIMONIO");

}  // namespace

TnRukDMObjetoCCustoLFisico::TnRukDMObjetoCCustoLFisico(const Variante& v, QObject* owner) : TnRukDMObjetoCabecalho(owner), m_v(v) {
    TnFormDefinicao& d = Definicao();
    // %1 also forms the name of a second column: campo CODIGOCENTROCUSTO gives
    // CODIGOCENTROCUSTOORIG. A table used in a variant must have both.
    d.sql = QStringLiteral(
                "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.%1,t_t.DATALCTORUK,t_t.CODIGOPESSOA,t_t.NUMERONF,"
                "t_t.QUANTIDADE,t_t.VALORPATRIMONIO,t_t.CODIGOUSUARIO,t_t.DATAHORAUSUARIO,t_t.%1ORIG from %2 t_t "
                "ORDER BY t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.%1,t_t.DATALCTORUK")
                .arg(v.campo, v.tabela);
    d.caption = v.caption;
    d.ordem = QStringLiteral("CodigoEmpresa, CodigoPatrimonioObjCtb");
    d.cadCons = v.consulta;
    d.podeAlterarChave = false;
    d.campo(kEmpresa, QStringLiteral("CODIGOEMPRESA")).requerido = true;
    TnDefinicao& item = d.campo(kItem);
    item.label = QStringLiteral("Item");
    item.requerido = true;
    item.minimo = 1;
    TnDefinicao& codigo = d.campo(v.campo, v.campo);
    codigo.label = v.caption;
    codigo.requerido = true;
    TnDefinicao& data = d.campo(kData, QStringLiteral("DICDATA"));
    data.label = QStringLiteral("Data de Aquisição");
    data.requerido = true;
    data.hint = QStringLiteral("Informe a data de aquisição do item.");
    TnDefinicao& pessoa = d.campo(QStringLiteral("CODIGOPESSOA"), QStringLiteral("CODIGOPESSOA"));
    pessoa.label = QStringLiteral("Fornecedor");
    pessoa.hint = QStringLiteral("Informe o código do fornecedor.");
    TnDefinicao& nf = d.campo(QStringLiteral("NUMERONF"));
    nf.label = QStringLiteral("Número da NF");
    nf.digitos = 9;
    nf.hint = QStringLiteral("Informe o número da NF que deu origem ao item que está sendo cadastrado.");
    TnDefinicao& quantidade = d.campo(kQuantidade);
    quantidade.label = QStringLiteral("Quantidade");
    quantidade.requerido = true;
    quantidade.minimo = -1;
    quantidade.maximo = 999999999;
    quantidade.mensagemFaixa = QStringLiteral("Quantidade inválida!");
    quantidade.hint = QStringLiteral("Informe a quantidade de itens.");
    TnDefinicao& valor = d.campo(kValor);
    valor.label = QStringLiteral("Valor do Item");
    valor.requerido = true;
    valor.digitos = 14;
    valor.decimais = 2;
    valor.minimo = -1;
    valor.maximo = 99999999999999.0;
    valor.mensagemFaixa = QStringLiteral("Valor inválido!");
    valor.formatoExibicao = QStringLiteral("#,##0.00");
    valor.hint = QStringLiteral("Informe o valor do item");
    for (const QString& oculto : {QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORAUSUARIO"), v.campo + QStringLiteral("ORIG")}) {
        TnDefinicao& o = d.campo(oculto);
        o.visivel = false;
        // The user and time columns are kept out of imports in both variants, the ORIG column only
        // for cost centres. With campo CODIGOLOCALFISICO both halves of the test are false for
        // CODIGOLOCALFISICOORIG, so that column can be imported.
        o.naoImportar = oculto != v.campo + QStringLiteral("ORIG") || v.campo == QLatin1String("CODIGOCENTROCUSTO");
    }

    // The enter handlers propose values only on entry to an empty field; the dataset events guard
    // deletion and check the totals after a post.
    SetDefIntEnter(kQuantidade, [this](TnField& f) { DoQuantidadeEnter(f); });
    SetDefIntEnter(kValor, [this](TnField& f) { DoValorPatrimonioEnter(f); });
    eventos.BeforeDelete = [this](TnClientDataSet& ds) { nClientDataSetBeforeDelete(ds); };
    eventos.AfterPost = [this](TnClientDataSet& ds) { nClientDataSetAfterPost(ds); };
}

void TnRukDMObjetoCCustoLFisico::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    RukAcoes::Gerar(*this, actions, handler, modulos,
                    {{Modulo::Patrimonio, {QStringLiteral("999 Antigo Patrimonial\\02 Movimentos\\01 Item"), m_v.caption, m_v.indice, m_v.imagem, true, {}}},
                     {Modulo::Fiscal, {QStringLiteral("02 Movimentos\\01 Item"), m_v.caption, m_v.indice, m_v.imagem, false, {}}}});
}

QString TnRukDMObjetoCCustoLFisico::ChavePrimaria() {
    return QStringLiteral("CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;%1;DATALCTORUK").arg(m_v.campo);
}

void TnRukDMObjetoCCustoLFisico::DepoisConfigurar(TnFrmVisual* form) {
    TnRukDMObjetoCabecalho::DepoisConfigurar(form);
    // From the menu the rows of all items are wanted, so FiltrarDados runs here to clear any
    // filter. In the other mode this method applies none.
    if (FAcessoMenu)
        FiltrarDados();
    // The form may be null, so the separator is created only when there is one.
    if (form)
        form->CriarGrupoSeparador(m_v.caption, QStringLiteral("top"), m_v.campo);
}

void TnRukDMObjetoCCustoLFisico::FiltrarDados() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active())
        Abrir();
    if (FAcessoMenu) {
        ds.SetFiltered(false);
        ds.SetFilter({});
        return;
    }
    // Limits the rows to one item but not to one date: rows of other dates stay visible, although
    // the totals are compared date by date.
    ds.SetFilter(QStringLiteral("CODIGOEMPRESA = %1 AND CODIGOPATRIMONIOOBJCTB = %2").arg(FCodigoEmpresa).arg(FCodigoPatrimonioObjCtb));
    ds.SetFiltered(true);
    ds.First();
}

// Reads the item's own quantity and value, the limits for its allocations. Returns false when
// there is no such item and then leaves both outputs untouched, so callers must test the result
// before using them.
bool TnRukDMObjetoCCustoLFisico::item(int empresa, qint64 codigo, int& quantidade, double& valor) {
    const QVariant v = conexao().PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("QUANTIDADE, VALORPATRIMONIO"),
                                                 QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJCTB = :pI"),
                                                 {{QStringLiteral("pE"), empresa}, {QStringLiteral("pI"), ValorGrande(codigo)}});
    if (v.isNull())
        return false;
    const QVariantList l = v.toList();
    quantidade = l.value(0).toInt();
    valor = l.value(1).toDouble();
    return true;
}

void TnRukDMObjetoCCustoLFisico::calcular(int& quantidade, double& valor) {
    // The stored rows of the current row's company, item and date, less the row itself as it was read.
    quantidade = 0;
    valor = 0;
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active())
        return;
    TnField& empresa = ds.FieldByName(kEmpresa);
    TnField& item = ds.FieldByName(kItem);
    TnField& data = ds.FieldByName(kData);
    // Without company, item and date there is nothing to sum against, so both totals stay 0.
    if (empresa.IsNull() || item.IsNull() || data.IsNull())
        return;
    QString cond = QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJCTB = :pI and DATALCTORUK = :pD");
    SqlParams p{{QStringLiteral("pE"), empresa.AsInteger()},
                {QStringLiteral("pI"), ValorGrande(item.AsLargeInt())},
                {QStringLiteral("pD"), data.AsDate()}};
    TnField& codigo = ds.FieldByName(m_v.campo);
    // While a row is edited the table still holds it under its old code, so the old value is the
    // one to exclude. With A = 3 and B = 4 stored, changing B to C on the same date excludes B and
    // gives 3; excluding C would give 7 and count the row twice. A row being inserted is not
    // stored yet, so nothing is excluded for it.
    if (ds.State() == TnDataSetState::dsEdit && !codigo.OldValue().isNull()) {
        cond += QStringLiteral(" and %1 <> :pC").arg(m_v.campo);
        p.set(QStringLiteral("pC"), ValorGrande(codigo.OldValue().toLongLong()));
    } else if (ds.State() == TnDataSetState::dsBrowse && !ds.IsEmpty()) {
        // Outside editing the current code is also the stored one.
        cond += QStringLiteral(" and %1 <> :pC").arg(m_v.campo);
        p.set(QStringLiteral("pC"), ValorGrande(codigo.AsLargeInt()));
    }
    // When no row matches, the missing sums convert to 0. The value is rounded to cents to drop
    // the residue of adding doubles.
    const QVariantList l = conexao().PegarValorCampo(m_v.tabela, QStringLiteral("sum(QUANTIDADE), sum(VALORPATRIMONIO)"), cond, p).toList();
    quantidade = l.value(0).toInt();
    valor = RoundValor(l.value(1).toDouble(), 2);
}

int TnRukDMObjetoCCustoLFisico::GetQuantidadeLanc() {
    int q = 0;
    double v = 0;
    // Runs the query again on each call; the value is computed too and dropped.
    calcular(q, v);
    return q;
}

double TnRukDMObjetoCCustoLFisico::GetValorRukLanc() {
    int q = 0;
    double v = 0;
    calcular(q, v);
    return v;
}

// Tells whether the stored allocations of the current row's date add up exactly to the item. The
// current row is counted as the table holds it, unlike in calcular. For an item of 10 and 1000.00,
// rows of 6 / 600.00 and 4 / 400.00 give true; without the second row the result is false. An
// empty dataset or an unknown item also gives false.
bool TnRukDMObjetoCCustoLFisico::VerificarValores() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty())
        return false;
    const int empresa = ds.FieldByName(kEmpresa).AsInteger();
    const qint64 codigo = ds.FieldByName(kItem).AsLargeInt();
    int qItem = 0;
    double vItem = 0;
    if (!item(empresa, codigo, qItem, vItem))
        return false;
    const QVariantList l = conexao()
                               .PegarValorCampo(m_v.tabela, QStringLiteral("sum(QUANTIDADE), sum(VALORPATRIMONIO)"),
                                                QStringLiteral("CODIGOEMPRESA = :pE and CODIGOPATRIMONIOOBJCTB = :pI and DATALCTORUK = :pD"),
                                                {{QStringLiteral("pE"), empresa},
                                                 {QStringLiteral("pI"), ValorGrande(codigo)},
                                                 {QStringLiteral("pD"), ds.FieldByName(kData).AsDate()}})
                               .toList();
    // Both sides are rounded to cents, since an exact comparison of summed doubles could fail on
    // equal amounts.
    return l.value(0).toInt() == qItem && RoundValor(l.value(1).toDouble(), 2) == RoundValor(vItem, 2);
}

void TnRukDMObjetoCCustoLFisico::DoQuantidadeEnter(TnField& f) {
    // A value already in the field is never overwritten.
    if (!IsSugerir(f.FieldName()) || !f.IsNull())
        return;
    TnClientDataSet& ds = nClientDataSet();
    int qItem = 0;
    double vItem = 0;
    if (!item(ds.FieldByName(kEmpresa).AsInteger(), ds.FieldByName(kItem).AsLargeInt(), qItem, vItem))
        return;
    // Proposes the remainder: an item of 10 with 6 in other rows gives 4. If the other rows
    // already exceed the item, 0 is proposed instead of a negative number.
    f.SetAsInteger(std::max(0, qItem - GetQuantidadeLanc()));
}

void TnRukDMObjetoCCustoLFisico::DoValorPatrimonioEnter(TnField& f) {
    if (!IsSugerir(f.FieldName()) || !f.IsNull())
        return;
    TnClientDataSet& ds = nClientDataSet();
    int qItem = 0;
    double vItem = 0;
    if (!item(ds.FieldByName(kEmpresa).AsInteger(), ds.FieldByName(kItem).AsLargeInt(), qItem, vItem))
        return;
    // Same rule for the value: 1000.00 less 333.33 proposes 666.67, rounded after the subtraction
    // and never below 0.
    f.SetAsFloat(std::max(0.0, RoundValor(vItem - GetValorRukLanc(), 2)));
}

void TnRukDMObjetoCCustoLFisico::ConfigurarAutoValor() {
    TnRukDMObjetoCabecalho::ConfigurarAutoValor();
    TnClientDataSet& ds = nClientDataSet();
    // Only a new row opened for one item takes these defaults, and only in fields still empty. A
    // zero code or an invalid date means there is nothing to propose.
    if (!FAcessoMenu && ds.State() == TnDataSetState::dsInsert) {
        if (ds.FieldByName(kEmpresa).IsNull() && FCodigoEmpresa)
            ds.FieldByName(kEmpresa).SetAsInteger(FCodigoEmpresa);
        if (ds.FieldByName(kItem).IsNull() && FCodigoPatrimonioObjCtb)
            ds.FieldByName(kItem).SetAsLargeInt(FCodigoPatrimonioObjCtb);
        if (ds.FieldByName(kData).IsNull() && FDataLctoRuk.isValid())
            ds.FieldByName(kData).SetAsDate(FDataLctoRuk);
    }
    // Runs in either mode, outside the condition above.
    CarimboUsuario::Carimbar(*this);
}

// Checks the row after the base class has done so and raises on the first failure, naming the
// field at fault. Imported rows skip the user, date, period and total checks, but the item must
// exist and the cost centre or location must be accepted for them too.
void TnRukDMObjetoCCustoLFisico::ValidarDado() {
    TnRukDMObjetoCabecalho::ValidarDado();
    TnClientDataSet& ds = nClientDataSet();
    CarimboUsuario::Carimbar(*this);
    const int empresa = ds.FieldByName(kEmpresa).AsInteger();
    const qint64 codigoItem = ds.FieldByName(kItem).AsLargeInt();
    if (!Importacao()) {
        ControleUsuario().ValidarAcaoUsuarioRuk(ds, kData);
        TnField& data = ds.FieldByName(kData);
        if (!VerificarDataObjeto(empresa, codigoItem, data.AsDate()))
            throw EnField(&data,
                          QStringLiteral("A ") + data.DisplayLabel() + QStringLiteral(" não pode ser anterior à data de cadastro do item."));
        // A date in a period already closed by an apuração is refused, because the row would
        // change figures already computed.
        if (!ControleApuracao().ValidarDataApuracao(ds, kData, true))
            throw EnField(&data, QStringLiteral("Já foi efetuada a apuração no período da data informada. Exclua a apuração para poder "
                                                "cadastrar esta data."));
    }
    // An allocation of an item that does not exist would never be read.
    int qItem = 0;
    double vItem = 0;
    if (!item(empresa, codigoItem, qItem, vItem))
        throw EnField(&ds.FieldByName(kItem), QStringLiteral("Item não cadastrado nesta empresa!"));
    if (!Importacao()) {
        int quantidade = 0;
        double valor = 0;
        // The other rows' totals exclude this one, so its new figures are added once. For an item
        // of 10 with 6 elsewhere, 4 is accepted because reaching the limit is allowed, and 5 is
        // refused because 11 exceeds 10.
        calcular(quantidade, valor);
        if (qItem < quantidade + ds.FieldByName(kQuantidade).AsInteger())
            throw EnField(&ds.FieldByName(kQuantidade),
                          QStringLiteral("A quantidade não pode ser maior do que a quantidade do item selecionado."));
        // Rounding both sides keeps a residue from refusing a correct total: 0.10 + 0.20 as
        // doubles is slightly above 0.30.
        if (RoundValor(vItem, 2) < RoundValor(valor + ds.FieldByName(kValor).AsFloat(), 2))
            throw EnField(&ds.FieldByName(kValor), QStringLiteral("O valor do item não pode ser maior do que o valor do item selecionado."));
    }
    // Only analytic cost centres and locations of the company take allocations; an unknown one is refused too.
    TnField& codigo = ds.FieldByName(m_v.campo);
    // The table to look in follows from the allocation table: PATRIMONIOOBJCCUSTO leads to
    // CENTROCUSTO, anything else to LOCALFISICO. A further variant would need its own case here.
    const QVariant tipo = conexao().PegarValorCampo(
        m_v.tabela == QLatin1String("PATRIMONIOOBJCCUSTO") ? QStringLiteral("CENTROCUSTO") : QStringLiteral("LOCALFISICO"), m_v.colunaTipo,
        QStringLiteral("CODIGOEMPRESA = :pE and %1 = :pC").arg(m_v.campo),
        {{QStringLiteral("pE"), empresa}, {QStringLiteral("pC"), ValorGrande(codigo.AsLargeInt())}});
    // A null result means the code is unknown in this company; an empty type and type 1 are
    // refused with the same message.
    if (tipo.isNull() || tipo.toString().trimmed().isEmpty() || tipo.toString().trimmed() == QLatin1String("1"))
        throw EnField(&codigo, m_v.mensagemAnalitico);
}

// Refuses a deletion by raising. Imports skip both checks.
void TnRukDMObjetoCCustoLFisico::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    if (Importacao())
        return;
    // A row still being inserted has not been stored, so the user check is left out for it; the
    // period check below still applies.
    if (ds.State() != TnDataSetState::dsInsert)
        ControleUsuario().ValidarAcaoUsuarioRuk(ds, kData);
    if (!ControleApuracao().ValidarDataApuracao(ds, kData, true))
        throw EnField(&ds.FieldByName(kData), QStringLiteral("Já foi efetuada a apuração no período da data informada. Exclua a apuração "
                                                             "para poder excluir este registro."));
}

void TnRukDMObjetoCCustoLFisico::nClientDataSetAfterPost(TnClientDataSet&) {
    // Once the allocations match the item, the form opened for it is marked to close; from the
    // menu it stays open for further rows.
    if (!FAcessoMenu)
        FFechar = VerificarCloseForm();
}

bool TnRukDMObjetoCCustoLFisico::VerificarCloseForm() {
    if (FAcessoMenu || !VerificarValores())
        return false;
    // Tells DoFormCloseQuery that the totals have just been checked, so it neither queries nor
    // asks again.
    FCloseAutomatico = true;
    return true;
}

bool TnRukDMObjetoCCustoLFisico::DoFormCloseQuery() {
    bool pode = true;
    // The user is asked only when the form was opened for one item, is not closing by itself and
    // the totals differ. No rows at all counts as differing.
    if (!FAcessoMenu && !FCloseAutomatico && !VerificarValores())
        pode = sessao().dialogs().nMessageDlg(QStringLiteral("Os valores totais lançados (Quantidade e/ou Valor Item) diferem dos valores do "
                                                             "item. Confirma estes dados?"),
                                              TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")})
               == 0;
    // The mark is good for one close; left set, it would silence the question at the next one.
    FCloseAutomatico = false;
    return pode;
}
