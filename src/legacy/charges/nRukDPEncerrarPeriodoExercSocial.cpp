/*
 * Closes the current fiscal year of one company and opens the next. The screen fills its dates
 * from the company's configuration, and ValidarDado reads that configuration again, keeps only the
 * typed final date, and stores the codes and dates that the SQL steps bind. Executar then runs
 * seven steps in one transaction, and their order carries meaning: links to origins are cut before
 * written-off items go, charges are added into the items before their rows are purged, and the new
 * dates are written last. An error in one step undoes the whole run.
 */
#include "legacy/charges/nRukDPEncerrarPeriodoExercSocial.h"

#include "base/ControleApuracao.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/charges/ConfiguracaoPatrimonio.h"
#include "process/EnParam.h"
#include "registry/Registry.h"
#include "suite/ControleEstab.h"

#include <QDateTime>
#include <cmath>

namespace {

// Alias of the company parameter. The bind name in the SQL is spelled the same but written out as
// its own literal, so renaming one does not rename the other.
const QString kEmpresaP = QStringLiteral("pCodigoEmpresa");

// The merge links between items, which the closing purges with their written-off items.
void declarar(Schema& s) {
    // The key takes all three columns, so one item may have several origins and one origin several
    // items, but each pair is stored once per company.
    s.tabela(QStringLiteral("PATRIMONIOOBJGRUPO"))
        .col(QStringLiteral("CODIGOEMPRESA"), TipoColuna::SmallInt)
        .notNull()
        .col(QStringLiteral("CODIGOPATRIMONIOOBJCTB"), TipoColuna::BigInt)
        .notNull()
        .col(QStringLiteral("CODIGOPATRIMONIOOBJCTBORI"), TipoColuna::BigInt)
        .notNull()
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJCTBORI")});
}
// Static initialisation hands declarar to the registrar; nothing else here calls it.
const SchemaRegistrar registrar(declarar);

// Blank, non-numeric or out-of-range text gives 0 instead of an error: " 12 " gives 12, "12a"
// gives 0.
int inteiro(const QString& texto) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString curta(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

TnRukDPEncerrarPeriodoExercSocial::TnRukDPEncerrarPeriodoExercSocial(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Encerrar Exercício Social da Empresa");
    // Builds one parameter and returns it by reference, so a date field can chain its control type
    // onto the call. An empty caption selects the Add overload without one. Everything starts as
    // required; the loop further down lifts that for the derived dates.
    const auto item = [&p](const QString& alias, const QString& caption, const QString& dic, const QString& hint, int pos) -> TnkxParamItem& {
        TnkxParamItem& i = caption.isEmpty() ? p.Add(alias) : p.Add(alias, caption);
        i.dicionario = dic;
        i.requerido = true;
        i.hint = hint;
        i.posicao = pos;
        return i;
    };
    item(kEmpresaP, {}, QStringLiteral("CODIGOEMPRESA"), QStringLiteral("Informe a empresa para encerrar o exercício"), 0);
    const QString dic = QStringLiteral("DICDATA");
    item(QStringLiteral("pDataInicialAtual"), QStringLiteral("Data Inicio Exercício - Atual"), dic,
         QStringLiteral("Data Inicial atual do exercício social da empresa"), 1)
        .controle = TnkxControle::Data;
    item(QStringLiteral("pDataFinalAtual"), QStringLiteral("Data Final Exercício - Atual"), dic,
         QStringLiteral("Data Final atual do exercício social da empresa"), 2)
        .controle = TnkxControle::Data;
    item(QStringLiteral("pDataInicial"), QStringLiteral("Data Início Exercício - Novo"), dic,
         QStringLiteral("Informe a nova data inicial para o exercício social da empresa"), 3)
        .controle = TnkxControle::Data;
    item(QStringLiteral("pDataFinal"), QStringLiteral("Data Final Exercício - Novo"), dic,
         QStringLiteral("Informe a nova data final para o exercício social da empresa"), 4)
        .controle = TnkxControle::Data;
    // Only the company and the new final date are the user's; the rest follows the configuration.
    for (const char* a : {"pDataInicialAtual", "pDataFinalAtual", "pDataInicial"}) {
        // These three are filled by CarregarExercicioSocial, so they are locked and must not be
        // demanded from the user as typed input.
        Param(QString::fromLatin1(a)).SetHabilitado(false);
        Param(QString::fromLatin1(a)).SetRequerido(false);
    }
    SetMsgExibir(true);
    SetProcessoGravacao(true);
}

void TnRukDPEncerrarPeriodoExercSocial::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPEncerrarPeriodoExercSocial"), actions, handler, modulos,
                           QStringLiteral("15 Utilitários\\99 Exercício Social"), QStringLiteral("Encerrar Exercício Social da Empresa"), 3,
                           true);
}

void TnRukDPEncerrarPeriodoExercSocial::DepoisConfigurar(TnFrmVisual* form) {
    SetMsgExibir(true);
    TnDMPowerParam::DepoisConfigurar(form);
    // A company already filled in when the screen opens gets its dates at once. With an empty one
    // the load is skipped, since it would look up company 0 and raise the missing-year error
    // before the user chose anything.
    if (!Param(kEmpresaP).Vazio())
        CarregarExercicioSocial();
}

// Leaving the company field reloads all four dates, so a new final date typed earlier is replaced
// by the proposal. Leaving another field reloads nothing.
void TnRukDPEncerrarPeriodoExercSocial::nkxPowerParamParamExit(TnkxPowerParam& sender, TnkxParamItem& item) {
    TnDMPowerParam::nkxPowerParamParamExit(sender, item);
    if (item.alias().compare(kEmpresaP, Qt::CaseInsensitive) == 0)
        CarregarExercicioSocial();
}

void TnRukDPEncerrarPeriodoExercSocial::CarregarExercicioSocial() {
    const int codigo = inteiro(Param(kEmpresaP).AsString());
    const ConfiguracaoPatrimonio::Empresa cfg = ConfiguracaoPatrimonio::Ler(codigo);
    // Checked before any parameter is set, so a company without a complete fiscal year leaves the
    // dates on screen as they were.
    if (!cfg.inicioExercicio.isValid() || !cfg.fimExercicio.isValid())
        throw EnParam(Param(kEmpresaP), QStringLiteral("Empresa não possui exercício social definido no Controle Patrimonial!"));
    Param(QStringLiteral("pDataInicialAtual")).SetAsDate(cfg.inicioExercicio);
    Param(QStringLiteral("pDataFinalAtual")).SetAsDate(cfg.fimExercicio);
    // Writes the parsed number back, so the field shows the code that was really looked up.
    Param(kEmpresaP).SetAsInteger(codigo);
    // The new year follows the current one without a gap, whatever month the current one ends in.
    const QDate inicio = cfg.fimExercicio.addDays(1);
    Param(QStringLiteral("pDataInicial")).SetAsDate(inicio);
    // One year on, less a day: a current year ending 30/06/2024 proposes 01/07/2024 to 30/06/2025.
    // The user may still change this last date.
    Param(QStringLiteral("pDataFinal")).SetAsDate(inicio.addYears(1).addDays(-1));
}

void TnRukDPEncerrarPeriodoExercSocial::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Set before the checks because the lookup of the closing computation and every later SQL step
    // bind FCodigoEmpresa.
    SetCodigoEmpresa(inteiro(Param(kEmpresaP).AsString()));
    // The current year and the new first day are always those of the configuration, not typed ones.
    const QDate finalDigitado = Param(QStringLiteral("pDataFinal")).AsDate();
    // This overwrites pDataFinal with the proposed date, which is why the typed one was read
    // beforehand and is put back right after.
    CarregarExercicioSocial();
    Param(QStringLiteral("pDataFinal")).SetAsDate(finalDigitado);
    SetDataInicial(Param(QStringLiteral("pDataInicial")).AsDate());
    SetDataFinal(finalDigitado);
    // The bounds of the year being closed are kept in fields of their own: AtualizaEncargo sums
    // between them, while FDataInicial and FDataFinal describe the new year.
    FInicialAtual = Param(QStringLiteral("pDataInicialAtual")).AsDate();
    FFinalAtual = Param(QStringLiteral("pDataFinalAtual")).AsDate();
    if (!FDataInicial.isValid())
        throw EnParam(Param(QStringLiteral("pDataInicial")), QStringLiteral("Nova data inicial inválida!"));
    if (!FDataFinal.isValid())
        throw EnParam(Param(QStringLiteral("pDataFinal")), QStringLiteral("Nova data final inválida!"));
    // Equal dates pass, so the shortest year accepted is a single day.
    if (FDataFinal < FDataInicial)
        throw EnParam(Param(QStringLiteral("pDataFinal")), QStringLiteral("A nova data inicial não pode ser maior do que a nova data final!"));
    if (!FFinalAtual.isValid())
        throw EnParam(Param(QStringLiteral("pDataFinalAtual")), QStringLiteral("A data final do exercício social atual é inválida!"));
    // Looked up at the last day of the year being closed. AtualizaEncargo can only add up charge
    // rows that already exist, and LimparTabela deletes them later in the same run.
    if (!ControleApuracao().ProcurarApuracao(FCodigoEmpresa, FFinalAtual, true))
        throw EnParam(Param(QStringLiteral("pDataInicialAtual")), QStringLiteral("Necessita apuração de encerramento de período!"));
    // Headless runs have no one to ask.
    if (TemTela()) {
        const int resposta = sessao().dialogs().nMessageDlg(
            QStringLiteral(
                "Verifique se foram emitidos todos os relatórios e se foi feita, ao menos, uma cópia de segurança, pois esta opção elimina "
                "os movimentos do exercício atual e atualiza o cálculo dos bens até a data final do exercício. Será impossível desfazer "
                "esta rotina sem a cópia de segurança anterior a mesma. Continuar?"),
            TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1);
        // Answer 0 is the first button, "Sim". Any other answer raises an error instead of
        // returning, so a refusal is reported as a failed validation.
        if (resposta != 0)
            throw EnParam(Param(kEmpresaP), QStringLiteral("Processo cancelado pelo usuário!"));
    }
}

// The steps send their SQL through here, on the connection whose transaction Executar has opened,
// so they are committed or undone together.
int TnRukDPEncerrarPeriodoExercSocial::sqlUpdateDelete(const QString& sql, const SqlParams& params) {
    return conexao().ExecutarSQLDireto(sql, params);
}

SqlParams TnRukDPEncerrarPeriodoExercSocial::empresa() const { return {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}}; }

// Bind values for updates that stamp a row with its user and time. The clock is read at each call,
// so rows stamped by different steps of one run may carry slightly different times.
SqlParams TnRukDPEncerrarPeriodoExercSocial::carimbo() const {
    // The connection's user when logged in through it, else the session's.
    const int usuario = conexao().codigoUsuario() ? conexao().codigoUsuario() : sessao().usuario().codigo;
    return {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
            {QStringLiteral("pCodigoUsuario"), usuario},
            {QStringLiteral("pDataHoraUsuario"), QDateTime::currentDateTime()}};
}

// Cuts the origin link of every item of the company, written off or not. It runs before the
// deletion so that no remaining item points at a row ExcluirBaixados removes. MotorRazaoAntigo
// reads a null origin as 0 and takes such a row as the root of its own chain.
void TnRukDPEncerrarPeriodoExercSocial::AtualizarCampos() {
    sqlUpdateDelete(QStringLiteral("update PATRIMONIOOBJCTB set CODIGOPATRIMONIOOBJCTBORI = null, CODIGOUSUARIO = :pCodigoUsuario, "
                                   "DATAHORAUSUARIO = :pDataHoraUsuario where CODIGOEMPRESA = :pCodigoEmpresa "),
                    carimbo());
}

void TnRukDPEncerrarPeriodoExercSocial::ExcluirBaixados() {
    // Removes merge links whose origin side is written off. The loop below matches the same table
    // by its other item column, so a link goes when either end is written off.
    sqlUpdateDelete(QStringLiteral("delete from PATRIMONIOOBJGRUPO as C where C.CODIGOEMPRESA = :pCodigoEmpresa and exists (select "
                                   "P.CODIGOPATRIMONIOOBJCTB from PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = C.CODIGOEMPRESA and "
                                   "P.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTBORI and P.BAIXADO = '1') "),
                    empresa());
    // PATRIMONIOOBJCTB must stay last: the deletes on the other tables look up BAIXADO in it, and
    // would find no match once its rows were gone. On its own turn each row simply matches itself
    // by key.
    for (const char* t : {"PATRIMONIOENCCCUSTO", "PATRIMONIOENCCTB", "PATRIMONIOENCLFISICO", "PATRIMONIOOBJBAIXA", "PATRIMONIOOBJCCUSTO",
                          "PATRIMONIOOBJGRUPO", "PATRIMONIOOBJLFISICO", "PATRIMONIOOBJPERC", "PATRIMONIOOBJCTB"})
        sqlUpdateDelete(QStringLiteral("delete from %1 as C where C.CODIGOEMPRESA = :pCodigoEmpresa and exists (select P.CODIGOPATRIMONIOOBJCTB "
                                       "from PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJCTB = "
                                       "C.CODIGOPATRIMONIOOBJCTB and P.BAIXADO = '1') ")
                            .arg(QString::fromLatin1(t)),
                        empresa());
}

// Adds the closing year's charges to each item's accumulated charge. It runs after
// ExcluirBaixados, so written-off items are no longer counted, and before LimparTabela, which
// deletes the rows it sums. Because it adds to the stored value, the same rows must not be summed
// twice; purging them in the same transaction ensures that.
void TnRukDPEncerrarPeriodoExercSocial::AtualizaEncargo() {
    // The end date places a charge in the year, with both bounds included.
    const auto ds = conexao().ExecutarSQL(
        QStringLiteral("select E.CODIGOPATRIMONIOOBJCTB, sum(E.VALORENCARGO) from PATRIMONIOENCCTB E where "
                       "E.CODIGOEMPRESA = :pCodigoEmpresa and E.DATAFINAL between :pDataInicial and :pDataFinal "
                       "group by E.CODIGOPATRIMONIOOBJCTB order by 1"),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
         {QStringLiteral("pDataInicial"), FInicialAtual},
         {QStringLiteral("pDataFinal"), FFinalAtual}});
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // Rounded to cents once per item, on the year's sum and not on each row: 1234.567 becomes
        // 123456.7, then 123457, then 1234.57.
        const double valor = std::round(ds->Value(1).toDouble() * 100) / 100;
        // Without coalesce, an item whose accumulated charge is still null would stay null,
        // because null plus a number is null.
        sqlUpdateDelete(QStringLiteral("update PATRIMONIOOBJCTB set VALORENCARGOACUM = coalesce(VALORENCARGOACUM, 0) + :pValorEnc where "
                                       "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoObjCtb "),
                        {{QStringLiteral("pValorEnc"), valor},
                         {QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                         {QStringLiteral("pCodigoObjCtb"), ds->Value(0)}});
    }
}

// Keeps, for each item, only the allocation rows of its latest date, in both the cost centre and
// the physical location table. The comparison is strict, so an item split over several codes on
// that date keeps them all: with rows of 10/01, 05/04 and 05/04, only the January one goes.
void TnRukDPEncerrarPeriodoExercSocial::VerificaCentCustos() {
    for (const char* t : {"PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO"}) {
        const QString tabela = QString::fromLatin1(t);
        sqlUpdateDelete(
            QStringLiteral(" delete from %1 as P where P.CODIGOEMPRESA = :pCodigoEmpresa and P.DATALCTORUK < (select max(P1.DATALCTORUK) "
                           "from %1 P1 where P1.CODIGOEMPRESA = P.CODIGOEMPRESA and P1.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB)")
                .arg(tabela),
            empresa());
        // Stamps every row of the company that is left, not just those of items that lost older
        // rows.
        sqlUpdateDelete(QStringLiteral(" update %1 set CODIGOUSUARIO = :pCodigoUsuario, DATAHORAUSUARIO = :pDataHoraUsuario where "
                                       "CODIGOEMPRESA = :pCodigoEmpresa ")
                            .arg(tabela),
                        carimbo());
    }
}

// Has no date condition: the company's percentage and charge rows all go. AtualizaEncargo must
// have run before, since the year's amounts then exist only in VALORENCARGOACUM.
void TnRukDPEncerrarPeriodoExercSocial::LimparTabela() {
    for (const char* t : {"PATRIMONIOOBJPERC", "PATRIMONIOENCCCUSTO", "PATRIMONIOENCCTB", "PATRIMONIOENCLFISICO"})
        sqlUpdateDelete(QStringLiteral("delete from %1 where CODIGOEMPRESA = :pCodigoEmpresa").arg(QString::fromLatin1(t)), empresa());
}

// Deletes objects left without any PATRIMONIOOBJCTB row, so it has to follow ExcluirBaixados. An
// object with three such rows of which two were written off stays.
void TnRukDPEncerrarPeriodoExercSocial::ExcluiObjto() {
    sqlUpdateDelete(QStringLiteral("delete from PATRIMONIOOBJ as O where O.CODIGOEMPRESA = :pCodigoEmpresa and not exists (select "
                                   "C.CODIGOPATRIMONIOOBJ from PATRIMONIOOBJCTB C where C.CODIGOEMPRESA = O.CODIGOEMPRESA and "
                                   "C.CODIGOPATRIMONIOOBJ = O.CODIGOPATRIMONIOOBJ)"),
                    empresa());
}

// Moves the configured year forward. For a company that uses cost centres or physical locations,
// the matching start-of-use date moves to the same new first day; otherwise that column is left
// out of the update and keeps its value.
void TnRukDPEncerrarPeriodoExercSocial::AtualizarDataCfg() {
    const ConfiguracaoPatrimonio::Empresa cfg = ConfiguracaoPatrimonio::Ler(FCodigoEmpresa);
    QString extra;
    if (cfg.usaCentroCusto)
        extra += QStringLiteral(", INICIOUTILCENTROCUSTO = :pDataInicial\n");
    if (cfg.usaLocalFisico)
        extra += QStringLiteral(", INICIOUTILLOCALFISICO = :pDataInicial\n");
    // The optional columns reuse :pDataInicial, so the parameter list is the same whichever of
    // them are added.
    sqlUpdateDelete(QStringLiteral("update CFGEMPRESARUK set DATAINICIALEXERC = :pDataInicial ,DATAFINALEXERC = :pDataFinal %1 where "
                                   "CODIGOEMPRESA = :pCodigoEmpresa ")
                        .arg(extra),
                    {{QStringLiteral("pDataInicial"), FDataInicial},
                     {QStringLiteral("pDataFinal"), FDataFinal},
                     {QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}});
}

void TnRukDPEncerrarPeriodoExercSocial::Executar() {
    TnDMPowerParam::Executar();
    try {
        // Lives inside the try block, so on an exception it is destroyed, and the work rolled
        // back, before the handler reports and refreshes.
        Transacao t(conexao());
        AtualizarCampos();
        ExcluirBaixados();
        AtualizaEncargo();
        VerificaCentCustos();
        LimparTabela();
        ExcluiObjto();
        AtualizarDataCfg();
        t.commit();
    } catch (const nException& e) {
        const QString mensagem = e.message();
        Msg(TipoMsg::Erro, QStringLiteral("Não foi possivél encerrar período de exercício social da empresa selecionada"));
        ControleEstab().Refresh();
        // Raised again with its text after the general message, so the caller still sees the run
        // fail and learns the cause.
        throw nException(mensagem);
    }
    // Comes after the commit, so the refresh reads the new year; the failure path refreshes as
    // well.
    ControleEstab().Refresh();
    Msg(TipoMsg::Sucesso, QStringLiteral("Alterações efetuadas com sucesso, novo Exercício Social: ") + curta(FDataInicial)
                              + QStringLiteral(" á ") + curta(FDataFinal));
}

static const nClassRegistrar<TnRukDPEncerrarPeriodoExercSocial> reg("TnRukDPEncerrarPeriodoExercSocial");
