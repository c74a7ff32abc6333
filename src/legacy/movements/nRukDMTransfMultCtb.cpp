#include "legacy/movements/nRukDMTransfMultCtb.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "menu/Action.h"
#include "registry/Registry.h"

#include <cmath>

namespace {

TnRukDMTransfMultCtb::Exibidor& exibidor() {
    static TnRukDMTransfMultCtb::Exibidor e;
    return e;
}

}  // namespace

TnRukDMTransfMultCtb::TnRukDMTransfMultCtb(QObject* owner) : TnDM(owner) {
    m_contas = new TnClientDataSet(this);
    m_contas->setObjectName(QStringLiteral("nClientDataSet"));
    {
        TnFieldDefs& f = m_contas->FieldDefs();
        f.Add(QStringLiteral("ContaCtb"), TnFieldType::Float);
        f.Add(QStringLiteral("Quantidade"), TnFieldType::Integer);
        f.Add(QStringLiteral("ValorPatrimonio"), TnFieldType::Float);
        f.Add(QStringLiteral("CodigoEmpresa"), TnFieldType::Integer);
        m_contas->CreateDataSet();
        m_contas->SetLogChanges(false);
        m_contas->FieldByName(QStringLiteral("ContaCtb")).SetDisplayLabel(QStringLiteral("Conta Contábil"));
        m_contas->FieldByName(QStringLiteral("ValorPatrimonio")).SetDisplayLabel(QStringLiteral("Valor do Patrimônio"));
        m_contas->FieldByName(QStringLiteral("ValorPatrimonio")).SetDisplayFormat(QStringLiteral("#,##0.00"));
        m_contas->FieldByName(QStringLiteral("CodigoEmpresa")).SetVisible(false);
    }
    m_resumo = new TnClientDataSet(this);
    m_resumo->setObjectName(QStringLiteral("cdsResumo"));
    {
        TnFieldDefs& f = m_resumo->FieldDefs();
        f.Add(QStringLiteral("CodigoPatrimonioObjCtb"), TnFieldType::Float);
        f.Add(QStringLiteral("Quantidade"), TnFieldType::Integer);
        f.Add(QStringLiteral("ValorPatrimonio"), TnFieldType::Float);
        m_resumo->CreateDataSet();
        m_resumo->SetLogChanges(false);
        m_resumo->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).SetVisible(false);
        m_resumo->FieldByName(QStringLiteral("ValorPatrimonio")).SetDisplayLabel(QStringLiteral("Valor Patrimônio"));
        m_resumo->FieldByName(QStringLiteral("ValorPatrimonio")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    }
    m_cabecalho = new TnClientDataSet(this);
    m_cabecalho->setObjectName(QStringLiteral("cdsDadosObj"));
    {
        TnFieldDefs& f = m_cabecalho->FieldDefs();
        f.Add(QStringLiteral("CodigoEmpresa"), TnFieldType::Integer);
        f.Add(QStringLiteral("CodigoPatrimonioObjCtb"), TnFieldType::Float);
        f.Add(QStringLiteral("CodigoEstab"), TnFieldType::Integer);
        f.Add(QStringLiteral("ContaCtb"), TnFieldType::Float);
        f.Add(QStringLiteral("NumeroItem"), TnFieldType::Integer);
        f.Add(QStringLiteral("NumeroAdicao"), TnFieldType::Integer);
        f.Add(QStringLiteral("DescrPatrimonio"), TnFieldType::String, 100);
        f.Add(QStringLiteral("ValorPatrimonio"), TnFieldType::Float);
        f.Add(QStringLiteral("Quantidade"), TnFieldType::Integer);
        m_cabecalho->CreateDataSet();
        m_cabecalho->SetLogChanges(false);
        m_cabecalho->FieldByName(QStringLiteral("CodigoEmpresa")).SetVisible(false);
        m_cabecalho->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).SetDisplayLabel(QStringLiteral("Patrimônio"));
        m_cabecalho->FieldByName(QStringLiteral("DescrPatrimonio")).SetDisplayLabel(QStringLiteral("Descrição"));
        m_cabecalho->FieldByName(QStringLiteral("ValorPatrimonio")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    }
}

void TnRukDMTransfMultCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    Q_UNUSED(handler);
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    // Opened by the transfer only: an action without handler or menu item.
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDMTransfMultCtb"));
    a.category = QStringLiteral("02 Movimentos");
    a.caption = QStringLiteral("Transferencia Multipla Ctb");
    a.modulo = Modulo::Patrimonio;
    a.SetCriarMenu(false);
}

void TnRukDMTransfMultCtb::CarregarCabecalho() {
    m_cabecalho->EmptyDataSet();
    if (FCodigoEmpresa == 0 || FCodigoPatrimonioObjCtb == 0)
        return;
    auto ds = conexao().ExecutarSQL(
        QStringLiteral("select C.CODIGOEMPRESA ,C.CODIGOPATRIMONIOOBJCTB ,C.CODIGOESTAB ,C.CONTACTB ,C.NUMEROITEM ,C.NUMEROADICAO ,C.QUANTIDADE "
                       ",C.VALORPATRIMONIO ,O.DESCRPATRIMONIO from PATRIMONIOOBJCTB C join PATRIMONIOOBJ O on C.CODIGOEMPRESA = O.CODIGOEMPRESA and "
                       "C.CODIGOPATRIMONIOOBJ = O.CODIGOPATRIMONIOOBJ where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOPATRIMONIOOBJCTB = :pCodigoObj "),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
         {QStringLiteral("pCodigoObj"), QVariant::fromValue<qlonglong>(std::llround(FCodigoPatrimonioObjCtb))}});
    for (; !ds->Eof(); ds->Next()) {
        m_cabecalho->Append();
        for (const char* campo : {"CodigoEmpresa", "CodigoPatrimonioObjCtb", "CodigoEstab", "ContaCtb", "NumeroItem", "NumeroAdicao", "Quantidade",
                                  "ValorPatrimonio", "DescrPatrimonio"}) {
            const QString nome = QString::fromLatin1(campo);
            m_cabecalho->FieldByName(nome).SetAsVariant(ds->Value(ds->FieldIndex(nome.toUpper())));
        }
        m_cabecalho->Post();
    }
}

void TnRukDMTransfMultCtb::AdicionarConta(double conta, int quantidade, double valor) {
    m_contas->Append();
    m_contas->FieldByName(QStringLiteral("CodigoEmpresa")).SetAsInteger(FCodigoEmpresa);
    m_contas->FieldByName(QStringLiteral("ContaCtb")).SetAsFloat(conta);
    m_contas->FieldByName(QStringLiteral("Quantidade")).SetAsInteger(quantidade);
    m_contas->FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(valor);
    m_contas->Post();
    Recalcular();
}

std::vector<TnRukDMTransfMultCtb::Linha> TnRukDMTransfMultCtb::Linhas() const {
    std::vector<Linha> r;
    TnClientDataSet& ds = *m_contas;
    if (ds.IsEditing())
        ds.Post();
    const int atual = ds.RecNo();
    for (ds.First(); !ds.Eof(); ds.Next())
        r.push_back({ds.FieldByName(QStringLiteral("ContaCtb")).AsFloat(), ds.FieldByName(QStringLiteral("Quantidade")).AsInteger(),
                     ds.FieldByName(QStringLiteral("ValorPatrimonio")).AsFloat()});
    if (atual > 0)
        ds.SetRecNo(atual);
    return r;
}

int TnRukDMTransfMultCtb::QuantidadeRestante() const {
    int resto = FQuantidade;
    for (const Linha& l : Linhas())
        resto -= l.quantidade;
    return resto;
}

double TnRukDMTransfMultCtb::ValorRestante() const {
    double resto = FValorPatrimonio;
    for (const Linha& l : Linhas())
        resto = RoundValor(resto, 2) - RoundValor(l.valor, 2);
    return RoundValor(resto, 2);
}

void TnRukDMTransfMultCtb::Recalcular() {
    if (m_resumo->IsEmpty()) {
        m_resumo->Append();
        m_resumo->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).SetAsFloat(FCodigoPatrimonioObjCtb);
    } else {
        m_resumo->First();
        m_resumo->Edit();
    }
    m_resumo->FieldByName(QStringLiteral("Quantidade")).SetAsInteger(QuantidadeRestante());
    m_resumo->FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(ValorRestante());
    m_resumo->Post();
}

void TnRukDMTransfMultCtb::ValidaDadosOnCloseQuery() const {
    const int q = QuantidadeRestante();
    const double v = ValorRestante();
    if (q < 0)
        throw nException(QStringLiteral("A quantidade restante não pode ser negativa!"));
    if (v < 0)
        throw nException(QStringLiteral("O Valor do item restante não pode ser negativo!"));
    if ((v != 0 && q == 0) || (v == 0 && q != 0))
        throw nException(QStringLiteral("Se a quantidade ou o valor do item restante for zero, deve-se zerar completamente os valores do item!"));
    for (const Linha& l : Linhas()) {
        if (l.quantidade == 0)
            throw nException(QStringLiteral("A quantidade informada não pode ser zero!"));
        if (l.quantidade < 0)
            throw nException(QStringLiteral("Quantidade inválida!"));
        if (RoundValor(l.valor, 2) == 0)
            throw nException(QStringLiteral("O valor do item informado não pode ser zero!"));
        const QVariant r = conexao().PegarValorCampo(QStringLiteral("PLANOESPEC"), QStringLiteral("CONTAIMOB,TIPOCONTA"),
                                                     QStringLiteral("CODIGOEMPRESA = :pE and CONTACTB = :pC"),
                                                     {{QStringLiteral("pE"), FCodigoEmpresa},
                                                      {QStringLiteral("pC"), QVariant::fromValue<qlonglong>(std::llround(l.conta))}});
        const QVariantList c = r.toList();
        if (c.value(0).isNull() || c.value(0).toInt() == 0)
            throw nException(QStringLiteral("A conta contábil deve ser uma conta patrimonial!"));
        if (c.value(1).isNull() || c.value(1).toInt() == 1)
            throw nException(QStringLiteral("A conta contábil não deve ser sintética!"));
    }
}

int TnRukDMTransfMultCtb::ExibirModal() {
    const int r = exibidor() ? exibidor()(*this) : -1;
    if (r == -1)
        return 0;  // nobody to type the targets
    Recalcular();
    // A shower that confirms without the checks (a scripted one) is held to them here.
    if (r == 1)
        ValidaDadosOnCloseQuery();
    return r;
}

void TnRukDMTransfMultCtb::SetExibidor(Exibidor e) { exibidor() = std::move(e); }

static const nClassRegistrar<TnRukDMTransfMultCtb> reg("TnRukDMTransfMultCtb");
