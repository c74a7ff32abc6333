/*
 * Applies one destination to many assets by driving an instance of the single transfer, created by
 * its class name. ValidarDado keeps the company and the selection. Executar loads the asset codes
 * in a short read-only transaction, then fills the driven process's parameters and runs it once
 * per asset. Each transfer opens its own transaction, so there is no commit for the batch as a
 * whole. Both processes write to the same message tree.
 */
#include "movements/nRukDPTransferirRukBemLote.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "movements/TabelaCtbComum.h"
#include "movements/nRukDPTransferirRukBem.h"
#include "process/FraProgresso.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

namespace {
// Must equal the name under which the single transfer registers itself, because the instance is
// created and destroyed by it.
const QString kTransferir = QStringLiteral("TnRukDPTransferirRukBem");
}

TnRukDPTransferirRukBemLote::TnRukDPTransferirRukBemLote(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Transferências e Baixas do Patrimonial");
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.requerido = true;
    p.Add(QStringLiteral("pCodigoEstab"), QStringLiteral("Filial Destino")).requerido = true;
    TnkxParamItem& data = p.Add(QStringLiteral("pDataTransferencia"), QStringLiteral("Data Transferência"));
    data.dicionario = QStringLiteral("DICDATA");
    data.requerido = true;
    TnkxParamItem& bens = p.Add(QStringLiteral("pCodigoBem"));
    bens.dicionario = QStringLiteral("CODIGOBEM");
    // The item holds a selection and not one code, which is why FBens is text that is parsed only
    // when the query is built.
    bens.selecaoMultipla = true;
    p.Add(QStringLiteral("pContaCTB"), QStringLiteral("Conta Contábil Destino")).dicionario = QStringLiteral("CONTACTBIMOB");
    p.Add(QStringLiteral("pCodigoCentroCusto"), QStringLiteral("Centro Custo Destino"));
    p.Add(QStringLiteral("pCodigoLocalFisico"), QStringLiteral("Local Físico Destino"));
    DataModuleCreate();
}

// Defined here because the header only declares TnClientDataSet, and unique_ptr needs the complete
// type to delete it.
TnRukDPTransferirRukBemLote::~TnRukDPTransferirRukBemLote() = default;

void TnRukDPTransferirRukBemLote::DataModuleCreate() {
    SetProcessoGravacao(true);
    SetMsgTreeExibir(true);
}

void TnRukDPTransferirRukBemLote::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"Utilitários\\105 Bem", "Transferência de Bens", 15, true, true});
}

void TnRukDPTransferirRukBemLote::nkxPowerParamParamChange(TnkxPowerParam& sender, TnkxParamItem& item) {
    if (item.alias().compare(QLatin1String("pCodigoEmpresa"), Qt::CaseInsensitive) == 0
        || item.alias().compare(QLatin1String("pCodigoEstab"), Qt::CaseInsensitive) == 0)
        TnRukDPTransferirRukBem::HabilitarPorFilial(sender);
}

void TnRukDPTransferirRukBemLote::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    FBens = Param(QStringLiteral("pCodigoBem")).AsString();
}

void TnRukDPTransferirRukBemLote::Executar() {
    TnDMPowerParam::Executar();
    TnFraProgresso* progresso = CriarProgresso();
    progresso->SetProgressoVisivel(2);
    // Declared before the guard that refers to it: locals are destroyed in reverse order, so it
    // still exists when the guard's destructor resets it.
    std::unique_ptr<TnDM> conduzido;
    // Cleans up on each way out, including the exception thrown below when the single transfer
    // cannot be had. The dataset is released here too, so it does not outlive the run.
    struct Fim {
        TnRukDPTransferirRukBemLote& p;
        std::unique_ptr<TnDM>& conduzido;
        TnFraProgresso* progresso;
        ~Fim() {
            DestruirDM(kTransferir);
            conduzido.reset();
            p.FBensTransferir.reset();
            progresso->Esconder();
        }
    } fim{*this, conduzido, progresso};

    progresso->SetTextoTotal(QStringLiteral("Carregando dados..."));
    Connection& c = Sessao::atual().nDMConexao();
    FBensTransferir = std::make_unique<TnClientDataSet>();
    {
        Transacao leitura(c, true);
        // The selection is parsed into codes before any SQL is built.
        FBensTransferir->AbrirSQL(c,
                                  QStringLiteral("SELECT P.CODIGOBEM FROM RUKBEM P WHERE P.CODIGOEMPRESA = :pCodigoEmpresa")
                                      + FilterInterval(QStringLiteral("P.CODIGOBEM"), FBens.trimmed()) + QStringLiteral(" ORDER BY P.CODIGOBEM"),
                                  {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}});
        // The read transaction ends before the loop, since each transfer opens a transaction of
        // its own on the session's connection. The loop then walks the dataset already loaded.
        leitura.commit();
    }
    progresso->ConfigurarProgressoTotal(FBensTransferir->RecordCount());

    conduzido.reset(CriarDMNovo(kTransferir));
    // The cast gives null both when no module was created and when the module is not a parameter
    // process, so one test covers the two cases.
    auto* transferir = qobject_cast<TnDMPowerParam*>(conduzido.get());
    if (!transferir)
        throw nException(QStringLiteral("Transferência de bem não disponível."));
    // The driven process writes into this run's message tree, so its errors show up beside those
    // of the batch.
    transferir->SetMsgTreeLista(GetMsgTreeLista());

    // A disabled destination item is passed on empty, as the single transfer reads it.
    auto textoDe = [this](const char* alias) {
        const TnkxParamItem& item = Param(QString::fromLatin1(alias));
        return item.Habilitado() ? item.AsString() : QString();
    };
    bool falhou = false;
    for (FBensTransferir->First(); !FBensTransferir->Eof(); FBensTransferir->Next()) {
        const QString codigo = FBensTransferir->FieldByName(QStringLiteral("CODIGOBEM")).AsString();
        try {
            progresso->SetTextoTotal(QStringLiteral("Processando - Cód. Bem: ") + codigo);
            // Filled again for each asset, so that nothing the preceding transfer may have changed
            // in these items carries over.
            for (const char* alias :
                 {"pCodigoEmpresa", "pDataTransferencia", "pCodigoEstab", "pContaCTB", "pCodigoCentroCusto", "pCodigoLocalFisico"})
                transferir->Param(QString::fromLatin1(alias)).SetAsString(textoDe(alias));
            transferir->Param(QStringLiteral("pCodigoBem")).SetAsString(codigo);
            // Replaces the 1 that the single transfer's constructor puts in this hidden item.
            transferir->Param(QStringLiteral("pRelacionarDoc")).SetAsString(QStringLiteral("0"));
            // Called directly, without the driven process's ValidarDado. Its FRunProprio therefore
            // stays false, and it writes no success line and makes no refresh for each asset.
            transferir->Executar();
            progresso->IncProgressoTotal();
        } catch (const nException& e) {
            // An exception marks the run as failed but does not stop it: if the second of three
            // assets throws, the third is still tried and the first keeps its transfer.
            falhou = true;
            MsgErro(QStringLiteral("Encontrado problema ao fazer a transferência do Bem: ") + codigo + QStringLiteral(". ")
                        + QStringLiteral(" Mensagem Original: "),
                    e);
        }
    }
    if (!falhou)
        MsgTree(TipoMsg::Sucesso, QStringLiteral("Processo finalizado."));
}

static const nClassRegistrar<TnRukDPTransferirRukBemLote> reg("TnRukDPTransferirRukBemLote");
