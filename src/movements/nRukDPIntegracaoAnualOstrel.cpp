/*
 * Writes one text file from charges computed for each month and establishment in the chosen range.
 * The process copies its parameters into the generator, opens the file once, and then sets an
 * establishment and a period and runs the generator for each pair. The generator works on demand:
 * OnNextRecord builds the entries at the first request and then moves an index, and OnNeedData
 * copies the entry at that index into the record. Both setters discard the previous entries, so
 * they must be called before each run.
 */
#include "movements/nRukDPIntegracaoAnualOstrel.h"

#include "base/ConfiguracaoRuk.h"
#include "base/Lancamento.h"
#include "base/ServicoContabilizacaoOstrel.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "movements/TabelaCtbComum.h"
#include "process/FraProgresso.h"
#include "process/MsgTree.h"
#include "process/ParamEmpresa.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <QDir>
#include <QHash>

namespace {
// Starting from day 1 keeps the month loop regular. QDate::addMonths clamps the day, so 31 January
// would become 28 February and then 28 March, and the month-end calculation would no longer hold.
QDate inicioMes(const QDate& d) { return QDate(d.year(), d.month(), 1); }
}  // namespace

// ---------------------------------------------------------------- writer

TnRukGeneratorFileIntegracaoOstrel::TnRukGeneratorFileIntegracaoOstrel()
    : FContabilizacao(std::make_unique<TnRukServicoContabilizacaoOstrel>()) {
    using T = TCampoRegistro::Tipo;
    // The fields are declared in the order of the record, and OnNeedData finds them again by these
    // exact names, so a rename has to be made in both places.
    Registro.AddCampo(QStringLiteral("Estabelecimento"), T::Numerico, 8);
    Registro.AddCampo(QStringLiteral("ContaContabil"), T::Numerico, 8);
    Registro.AddCampo(QStringLiteral("CentroCusto"), T::Numerico, 8);
    Registro.AddCampo(QStringLiteral("Data"), T::Data, 8).formato = QStringLiteral("YYYYMMDD");
    TCampoRegistro& valor = Registro.AddCampo(QStringLiteral("Valor"), T::Moeda, 11, 2);
    valor.preenchimento = u'0';
    // A decimal comma does not clash with the semicolon that separates the fields.
    valor.separadorDecimal = u',';
    SeparadorCampos = QStringLiteral(";");
    // Both callbacks capture this, so they are tied to this object's address; the process keeps
    // the generator behind a unique_ptr, which leaves it in place.
    OnNextRecord = [this] {
        if (Progresso)
            Progresso->IncProgressoParcial();
        // The first request after a setter generates the entries and stands on index 0; later ones
        // advance by one. With two entries the calls give true, true, false; with none, the first
        // call already gives false.
        if (!FGerados) {
            GerarLancamentosPeriodo();
            FIndiceLancamento = 0;
        } else {
            ++FIndiceLancamento;
        }
        return FIndiceLancamento < int(FLancamentos.size());
    };
    OnNeedData = [this](TRegistroArquivo& r) {
        // Guards the access below: the index is -1 before the first request and equals the size
        // once the entries are used up.
        if (FIndiceLancamento < 0 || FIndiceLancamento >= int(FLancamentos.size()))
            return false;
        if (Progresso)
            Progresso->SetTextoParcial(QStringLiteral("Processando Lançamentos..."));
        const TLancamentoAnual& l = FLancamentos.at(size_t(FIndiceLancamento));
        r.Campo(QStringLiteral("Estabelecimento")).valor = l.Estabelecimento;
        r.Campo(QStringLiteral("ContaContabil")).valor = QVariant::fromValue<qlonglong>(l.ContaContabil);
        r.Campo(QStringLiteral("CentroCusto")).valor = QVariant::fromValue<qlonglong>(l.CentroCusto);
        r.Campo(QStringLiteral("Data")).valor = l.Data;
        r.Campo(QStringLiteral("Valor")).valor = l.Valor;
        return true;
    };
}

// Defined here because the header only forward-declares the accounting service, and unique_ptr
// needs the complete type to delete it.
TnRukGeneratorFileIntegracaoOstrel::~TnRukGeneratorFileIntegracaoOstrel() = default;

void TnRukGeneratorFileIntegracaoOstrel::SetCodigoEstab(int estab) {
    FCodigoEstab = estab;
    // Dropping the entries and clearing FGerados forces a new generation. The work waits for the
    // next record request, so calling both setters in a row generates only once.
    FLancamentos.clear();
    FGerados = false;
}

void TnRukGeneratorFileIntegracaoOstrel::SetPeriodo(const QDate& periodo) {
    FPeriodo = periodo;
    FLancamentos.clear();
    FGerados = false;
}

bool TnRukGeneratorFileIntegracaoOstrel::GetContabilizaItem() {
    // The setting is read again only when the company changes, although GetContabilizaItem is
    // called twice for each month and establishment.
    if (FCodigoEmpresa != FOldEmpresa) {
        FOldEmpresa = FCodigoEmpresa;
        ControleRuk().SetCodigoEmpresa(FCodigoEmpresa);
        FContabilizaItem = ControleRuk().TipoContabilizacao() == 2;
    }
    return FContabilizaItem;
}

void TnRukGeneratorFileIntegracaoOstrel::GerarLancamentosPeriodo() {
    if (Progresso)
        Progresso->SetTextoParcial(QStringLiteral("Gerando Lançamentos Contábeis..."));
    FLancamentos.clear();
    // Marks the attempt, not the outcome: a month without entries is not generated again on the
    // next request.
    FGerados = true;
    TGrupoLancamento grupo;
    Progress* progresso = &Sessao::atual().progress();
    // Both calls add to the same grupo, so the merge below treats their entries as one set. The
    // second call swaps the two account selections and takes its amounts from different value
    // names.
    FContabilizacao->GerarLancamentosComFiltro(grupo, FCodigoEmpresa, FCodigoEstab, FPeriodo, QStringLiteral("LF"), FContasFiscais,
                                               FContasSocietarias, 1, {QStringLiteral("VlrEnc")}, GetContabilizaItem(), progresso, 1, 1);
    FContabilizacao->GerarLancamentosComFiltro(grupo, FCodigoEmpresa, FCodigoEstab, FPeriodo, QStringLiteral("LS"), FContasSocietarias,
                                               FContasFiscais, 2, {QStringLiteral("VlrEncSoc"), QStringLiteral("VlrEncJus")},
                                               GetContabilizaItem(), progresso, 1, 1);
    // Maps a key to a position in FLancamentos rather than to an address, because push_back may
    // move the elements.
    QHash<QString, size_t> porChave;
    for (int i = 0; i < grupo.Count(); ++i) {
        if (Progresso)
            Progresso->IncProgressoParcial();
        const TnRukLancamento& l = grupo.Item(i);
        // An entry counts under the cost centre of its first apportionment, with its whole value;
        // without apportionments the centre is 0.
        const qint64 centro = l.Rateios.isEmpty() ? 0 : l.Rateios.first().CodigoCentroCusto;
        // Entries that share establishment, debit account and centre become one record. Two
        // entries of 100.00 and 50.00 with the key "1;11681;0" give a single record of 150.00, at
        // the position where the key first appeared.
        const QString chave = QStringLiteral("%1;%2;%3").arg(l.CodigoEstab).arg(l.ContaDebito).arg(centro);
        if (const auto it = porChave.constFind(chave); it != porChave.constEnd()) {
            FLancamentos[*it].Valor += l.Valor;
            continue;
        }
        // The size before push_back is the index the new element will get, so this line has to
        // come first.
        porChave.insert(chave, FLancamentos.size());
        FLancamentos.push_back({l.CodigoEstab, l.ContaDebito, centro, FPeriodo, l.Valor});
    }
}

// ---------------------------------------------------------------- process

TnRukDPIntegracaoAnualOstrel::TnRukDPIntegracaoAnualOstrel(QObject* owner)
    : TnDMPowerParam(owner), FGenerator(std::make_unique<TnRukGeneratorFileIntegracaoOstrel>()) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Integração Anual - Ostrel");
    TnkxParamItem& inicial = p.Add(QStringLiteral("pDataInicial"), QStringLiteral("Período Inicial"));
    inicial.dicionario = QStringLiteral("DICDATAMESANO");
    inicial.requerido = true;
    TnkxParamItem& final_ = p.Add(QStringLiteral("pDataFinal"), QStringLiteral("Período Final"));
    final_.dicionario = QStringLiteral("DICDATAMESANO");
    final_.requerido = true;
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.requerido = true;
    // Optional: the establishments are narrowed by this selection only if one is made.
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"), QString());
    estab.dicionario = QStringLiteral("CODIGOESTAB");
    estab.selecaoMultipla = true;
    TnkxParamItem& societarias = p.Add(QStringLiteral("pContasSocietarias"), QStringLiteral("Contas Societárias"));
    societarias.dicionario = QStringLiteral("CONTACTB");
    societarias.selecaoMultipla = true;
    societarias.padrao = QStringLiteral("11681;11690;11771;11835");
    TnkxParamItem& fiscais = p.Add(QStringLiteral("pContasFiscais"), QStringLiteral("Contas Fiscais"));
    fiscais.dicionario = QStringLiteral("CONTACTB");
    fiscais.selecaoMultipla = true;
    TnkxParamItem& caminho = p.Add(QStringLiteral("pCaminhoArquivo"), QStringLiteral("Caminho para o Arquivo"));
    caminho.dicionario = QStringLiteral("DICDIRETORIO");
    caminho.controle = TnkxControle::Diretorio;
    caminho.requerido = true;
    p.AplicarPadroes();
    SetMsgExibir(true);
    SetProcessoGravacao(true);
}

TnRukDPIntegracaoAnualOstrel::~TnRukDPIntegracaoAnualOstrel() = default;

void TnRukDPIntegracaoAnualOstrel::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!EhOstrel())
        return;
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"01 Movimentos\\25 Contabilização", "Integração Anual Ostrel", 10, true, true});
}

void TnRukDPIntegracaoAnualOstrel::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // The selections are parsed before anything runs, so a typing error is told at once.
    ParseSelecao(Param(QStringLiteral("pCodigoEstab")).AsString());
    ParseSelecao(Param(QStringLiteral("pContasSocietarias")).AsString());
    ParseSelecao(Param(QStringLiteral("pContasFiscais")).AsString());
}

void TnRukDPIntegracaoAnualOstrel::Executar() {
    TnDMPowerParam::Executar();
    TnFraProgresso* progresso = CriarProgresso();
    // The progress display is only lent to the generator. It is taken back at the end, and an
    // nException caught below still reaches that point.
    FGenerator->Progresso = progresso;
    FGenerator->Diretorio = Param(QStringLiteral("pCaminhoArquivo")).AsString().trimmed();
    // The year comes from the final period, so a range from November 2022 to February 2023 is
    // written to IntegracaoContabilAnual2023.txt.
    FGenerator->NomeArquivo =
        QStringLiteral("IntegracaoContabilAnual%1.txt").arg(Param(QStringLiteral("pDataFinal")).AsDate().toString(QStringLiteral("yyyy")));
    // These values feed the generation of entries, so they are set before the file is processed.
    // Assigning them does not discard existing entries; only the two setters do that.
    FGenerator->FCodigoEmpresa = Param(QStringLiteral("pCodigoEmpresa")).AsInteger();
    FGenerator->FContasFiscais = Param(QStringLiteral("pContasFiscais")).AsString();
    FGenerator->FContasSocietarias = Param(QStringLiteral("pContasSocietarias")).AsString();
    FGenerator->SeparadorCampos = QStringLiteral(";");
    progresso->MostrarMultiplo();
    try {
        ProcessarArquivo();
    } catch (const nException& e) {
        MsgErro(QStringLiteral("Erro ao processar o arquivo: "), e);
    }
    progresso->Esconder();
    FGenerator->Progresso = nullptr;
}

void TnRukDPIntegracaoAnualOstrel::ProcessarArquivo() {
    TnFraProgresso* progresso = FGenerator->Progresso;
    progresso->SetEhCircularParcial(true);
    Connection& c = Sessao::atual().nDMConexao();
    const QDate inicial = inicioMes(Param(QStringLiteral("pDataInicial")).AsDate());
    const QDate final_ = Param(QStringLiteral("pDataFinal")).AsDate();
    const auto estabs = c.ExecutarSQL(QStringLiteral("SELECT CODIGOESTAB, APELIDOESTAB, NOMEESTAB FROM ESTAB WHERE CODIGOEMPRESA = :pEmpresa "
                                                     "AND ATIVO = '1'")
                                          + FilterInterval(QStringLiteral("CODIGOESTAB"), Param(QStringLiteral("pCodigoEstab")).AsString())
                                          + QStringLiteral("ORDER BY CODIGOESTAB"),
                                      {{QStringLiteral("pEmpresa"), FGenerator->FCodigoEmpresa}});
    // Counts both end months: November 2022 to February 2023 gives 12 + 2 - 11 + 1 = 4. A final
    // date before the first month gives 0, which agrees with the loop below not running at all.
    const int meses = final_ < inicial ? 0 : (final_.year() - inicial.year()) * 12 + final_.month() - inicial.month() + 1;
    progresso->ConfigurarProgressoTotal(meses);
    // Opened once outside the loops and finished after them, so all months and establishments land
    // in the same file.
    FGenerator->IniciarArquivo();
    for (QDate mes = inicial; !(final_ < mes); mes = mes.addMonths(1)) {
        // The establishments are queried once, and First() rewinds the same result for each month.
        for (estabs->First(); !estabs->Eof(); estabs->Next()) {
            QString apelido = estabs->Value(1).toString().trimmed();
            if (apelido.isEmpty())
                apelido = estabs->Value(2).toString();
            progresso->SetTextoTotal(QStringLiteral("Processando mês %1, estabelecimento %2 ...").arg(mes.month()).arg(apelido));
            FGenerator->SetCodigoEstab(estabs->Value(0).toInt());
            // The period is the last day of the month: 1 February 2024 plus one month, less one
            // day, is 29 February 2024. This is also the date written in each record.
            FGenerator->SetPeriodo(mes.addMonths(1).addDays(-1));
            FGenerator->ProcessarArquivo();
        }
        // One step per month, to match the total configured above, which does not count
        // establishments.
        progresso->IncProgressoTotal();
    }
    FGenerator->FinalizarArquivo();
    MsgTree(TipoMsg::Sucesso, QStringLiteral("Arquivo gerado com sucesso: ") + QDir::toNativeSeparators(FGenerator->Caminho()));
}

static const nClassRegistrar<TnRukDPIntegracaoAnualOstrel> reg("TnRukDPIntegracaoAnualOstrel");
