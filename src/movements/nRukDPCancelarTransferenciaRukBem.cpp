/*
 * Cancels one transfer of an asset between account rows. ValidarDado checks the company, takes the
 * date of the operation from its rows and refuses if the asset has moved since or if its present
 * establishment has postings after that date. Executar then leaves the undoing to
 * TnRukServicosTransferencia, in one transaction. Both read the parameters for themselves and
 * share no fields.
 */
#include "movements/nRukDPCancelarTransferenciaRukBem.h"

#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "base/RukServicosTransferencia.h"
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "movements/TabelaCtbComum.h"
#include "process/Dialogos.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

TnRukDPCancelarTransferenciaRukBem::TnRukDPCancelarTransferenciaRukBem(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Cancelar Tranferência de Bem");
    AddParamEmpresa(p);
    p.Add(QStringLiteral("pCodigoBem")).dicionario = QStringLiteral("CODIGOBEM");
    // Despite its name, this parameter carries a transfer code: its dictionary entry is
    // CODIGOCONTROLETRANSF, and the query in ValidarDado compares it with that column. The name is
    // used again in ValidarDado and Executar, so the three places must agree.
    TnkxParamItem& transf = p.Add(QStringLiteral("pCodigoControleBaixa"));
    transf.dicionario = QStringLiteral("CODIGOCONTROLETRANSF");
    transf.requerido = true;
    DataModuleCreate();
}

void TnRukDPCancelarTransferenciaRukBem::DataModuleCreate() { SetMsgTreeExibir(true); }

void TnRukDPCancelarTransferenciaRukBem::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParam::DepoisConfigurar(form);
    SetProcessoGravacao(true);
}

void TnRukDPCancelarTransferenciaRukBem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos,
                          {"01 Movimentos\\05 Transferências\\", "Cancelar Transferência de Bem", 20, true, true});
}

void TnRukDPCancelarTransferenciaRukBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    Connection& c = conexao();
    const qint64 bem = Param(QStringLiteral("pCodigoBem")).AsInt64OuErro();
    const int empresa = Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro();
    TnRukServicos::VerificaSeBemPertenceEmpresa(bem, empresa);

    // Blank or non-numeric text becomes 0 instead of an error.
    const qint64 operacao = StrToInt64Def(Param(QStringLiteral("pCodigoControleBaixa")).AsString().trimmed(), 0);
    // An operation may have several rows; the one with the lowest code gives the date for the
    // whole of it. If there is no row, the date stays null and goes on to the checks as null.
    auto primeira = c.ExecutarSQL(
        QStringLiteral("SELECT DATATRANSF FROM RUKTRANSFBEMCONTACONTABIL WHERE CODIGOCONTROLETRANSF = :pCodigoControleTransf "
                       "ORDER BY CODIGOTRANSFBEMCONTACONTABIL"),
        {{QStringLiteral("pCodigoControleTransf"), ValorGrande(operacao)}});
    primeira->First();
    const QDate data = primeira->Eof() ? QDate() : primeira->Value(0).toDate();

    if (TnRukServicos::PossuiMovimentoAposData(bem, data))
        throw nException(QStringLiteral("Não é possivel cancelar a transferência pois o bem possui movimentação após a mesma."));

    ControleContabilizacaoRuk().SetCodigoEmpresa(empresa);
    // Looks for the account row the asset is in now. A final date counts as open when it is null
    // or 30 December 1899, the zero of Delphi dates. The earliest start comes first and the code
    // settles a tie; with no open row the establishment is 0.
    auto aberta = c.ExecutarSQL(QStringLiteral("SELECT CODIGOESTAB FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :pCodigoBem "
                                               "AND (DATAFINAL IS NULL OR DATAFINAL = :pDataZero) ORDER BY DATAINICIAL, CODIGOBEMCONTACONTABIL"),
                                {{QStringLiteral("pCodigoBem"), ValorGrande(bem)}, {QStringLiteral("pDataZero"), QDate(1899, 12, 30)}});
    aberta->First();
    const int estab = aberta->Eof() ? 0 : aberta->Value(0).toInt();
    if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(estab, data))
        throw nException(QStringLiteral("Não é possível cancelar a transferência pois existem contabilizações após a data da mesma!"));
}

void TnRukDPCancelarTransferenciaRukBem::Executar() {
    TnDMPowerParam::Executar();
    Connection& c = conexao();
    try {
        {
            // The inner block ends the transaction before the refresh and the message below, which
            // therefore run with the transfer already undone.
            Transacao t(c);
            TnRukServicosTransferencia::CancelarTransferencia(
                StrToInt64Def(Param(QStringLiteral("pCodigoBem")).AsString().trimmed(), 0),
                StrToInt64Def(Param(QStringLiteral("pCodigoControleBaixa")).AsString().trimmed(), 0));
            t.commit();
        }
        // Inside the try, so a failed cancellation jumps past both this refresh and the success
        // message.
        AtualizarDM(QStringLiteral("TnRukDMRUKCREDITODACON"));
        MsgTree(TipoMsg::Sucesso, QStringLiteral("Cancelado com sucesso!"));
    } catch (const nException& e) {
        MsgErro(QStringLiteral("Erro ao cancelar transferência:"), e);
    }
}

static const nClassRegistrar<TnRukDPCancelarTransferenciaRukBem> reg("TnRukDPCancelarTransferenciaRukBem");
