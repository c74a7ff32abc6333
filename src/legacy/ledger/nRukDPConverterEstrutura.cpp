/*
 * Offers the conversion as a menu action with two parameters, company and year, and runs it as one
 * transaction. ValidarDado stores the company in FCodigoEmpresa and rejects a company whose
 * closings stop short of the conversion date or that is already converted. Executar relies on that
 * stored company, asks for confirmation, takes the company's write lock, checks again and hands
 * the work to TnRukConversor. DataConversao is the one source of the date for both the checks and
 * the run.
 */
#include "legacy/ledger/nRukDPConverterEstrutura.h"

#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "db/TravaEmpresa.h"
#include "legacy/ledger/RukConversor.h"
#include "menu/Action.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <QStringList>
#include <algorithm>
#include <memory>

TnRukDPConverterEstrutura::TnRukDPConverterEstrutura(QObject* owner) : TnDMPowerParam(owner) {
    SetMsgTreeExibir(true);
    SetProcessoGravacao(true);
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Conversão de Estrutura");
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.posicao = 0;
    empresa.requerido = true;
    TnkxParamItem& periodo = p.Add(QStringLiteral("pPeriodoConversao"), QStringLiteral("Período para Conversão"));
    periodo.posicao = 1;
    periodo.controle = TnkxControle::ComboBox;
    // From 2009 on; the years after 2017 up to the current one are offered too, so that a company
    // still on the older model can be converted at the end of a recent year.
    QStringList anos;
    // The entries are name=value pairs joined by semicolons, such as 2009=2009;2010=2010, with the
    // year on both sides so that the parameter yields the year itself.
    for (int ano = 2009; ano <= std::max(2017, QDate::currentDate().year()); ++ano)
        anos << QStringLiteral("%1=%1").arg(ano);
    periodo.nomeValor = anos.join(u';');
    periodo.hint = QStringLiteral("Utilize 2009 se for necessário fazer reavaliações em 2010, e 2010 se não for necessário.");
    periodo.requerido = true;
    // Comes after the parameters have been added and set up, so that it finds them complete.
    p.AplicarPadroes();
}

void TnRukDPConverterEstrutura::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConverterEstrutura"));
    a.category = QStringLiteral("05 Utilitários\\109 Estrutura");
    a.caption = QStringLiteral("Conversão de Estrutura");
    a.index = 50;
    a.onExecute = handler;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
}

// The chosen year stands for its last day: 2012 gives 31 December 2012, and Executar then starts
// the current model on 1 January 2013. Text that is not a number, or a year outside 1900 to 2099,
// falls back to 2010.
QDate TnRukDPConverterEstrutura::DataConversao() const {
    qint64 ano = 0;
    if (!nConversao::paraInt64(Param(QStringLiteral("pPeriodoConversao")).AsString().trimmed(), &ano) || ano < 1900 || ano > 2099)
        ano = 2010;
    return QDate(int(ano), 12, 31);
}

// One history row is enough, whatever its date or establishment, so the answer holds for the
// company as a whole.
bool TnRukDPConverterEstrutura::PossuiRegistrosHistorico(int empresa) const {
    return conexao().PegarTemRegistro(QStringLiteral("RUKHISTORICOCONVERSAO"), QStringLiteral("CODIGOHISTORICOCONVERSAO"),
                                      QStringLiteral("CODIGOEMPRESA = :pE"), {{QStringLiteral("pE"), empresa}});
}

void TnRukDPConverterEstrutura::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Must be set before the two checks below, which read the field, as does Executar later on.
    FCodigoEmpresa = CodigoEmpresaParam(*nkxPowerParam());
    if (FCodigoEmpresa == 0)
        throw nException(QStringLiteral("Valor inválido para Codigo da Empresa"));
    ValidarPeriodosApurados();
    ValidarConversao();
}

void TnRukDPConverterEstrutura::ValidarPeriodosApurados() {
    auto q = conexao().ExecutarSQL(
        QStringLiteral("select DATAFINAL from PERIODOAPURADORUK where CODIGOEMPRESA = :pCODIGOEMPRESA  and DATAFINAL <= "
                       ":pDATAFINAL order by DATAFINAL "),
        {{QStringLiteral("pCODIGOEMPRESA"), FCodigoEmpresa}, {QStringLiteral("pDATAFINAL"), DataConversao()}});
    // The rows come in ascending order, so the last one is the latest closing up to the conversion
    // date. For 31 December 2010 a latest closing of 30 November stops the run. A company with no
    // closing up to that date passes, and later closings are not looked at.
    if (!q->IsEmpty() && q->ValueAt(q->RecordCount() - 1, 0).toDate() != DataConversao())
        throw nException(QStringLiteral("É necessário que a apuração do sistema anterior esteja efetuada até a data da conversão!"));
}

void TnRukDPConverterEstrutura::ValidarConversao() {
    if (PossuiRegistrosHistorico(FCodigoEmpresa))
        throw nException(QStringLiteral("A empresa selecionada já foi convertida."));
}

void TnRukDPConverterEstrutura::ConfirmarOperacao() {
    const int r = sessao().dialogs().nMessageDlg(
        QStringLiteral("Este processo é irreversível, salvo backup. Tem certeza que deseja executar o mesmo?"), TipoDialogo::Informacao,
        {QStringLiteral("Sim"), QStringLiteral("Não")}, 1);
    // The answer is the index of the button, 0 being Sim. Anything else throws, which ends
    // Executar before it has locked or written anything.
    if (r != 0)
        throw nException(QStringLiteral("Cancelado pelo usuário!"));
}

void TnRukDPConverterEstrutura::Executar() {
    TnDMPowerParam::Executar();
    ConfirmarOperacao();
    const QDate dia = DataConversao().addDays(1);
    // Taken only after the confirmation, so neither the lock nor the transaction is held while the
    // user decides. Being declared before the transaction, the lock is released after it.
    GravacaoDaEmpresa vez(conexao(), FCodigoEmpresa);
    Transacao t(conexao());
    // Another run may have converted the company while this one asked.
    ValidarConversao();
    auto conversor = std::make_unique<TnRukConversor>(FCodigoEmpresa, QString(), dia);
    conversor->Executar(dia);
    // This update and the next run before the commit, so they are stored together with the
    // converted assets or not at all.
    ControleContabilizacaoRuk().Atualizar();
    TnRukServicos::AtualizarTotalmenteDepreciados(FCodigoEmpresa, DataConversao());
    t.commit();
    // Reported after the commit, so a failure up to that point never shows a success message.
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Total de itens processados: ") + QString::number(conversor->ItensProcessados()));
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Convertido com sucesso"));
}

// Registers the class during static initialisation, under the same name that GerarPrincAction
// gives its action.
static const nClassRegistrar<TnRukDPConverterEstrutura> reg("TnRukDPConverterEstrutura");
