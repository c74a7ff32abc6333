/*
 * Fills a read-only grid with recorded posting periods, going from parameters to query to an
 * in-memory dataset. The constructor declares the four required parameters and builds that
 * dataset, which the grid is bound to from then on. On each run Executar empties it, widens the
 * two chosen months to whole-month bounds through the date getters, and copies the query rows in
 * one by one. The dataset is the only state kept between runs, so its fields must match what
 * Executar writes.
 */
#include "movements/nRukDPConsultaPeriodoContabilizado.h"

#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "menu/Action.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

// The order matters for the dataset: its fields exist only once CreateDataSet has turned the
// definitions into columns, so labels and display format are set after it, and the grid is bound
// last.
TnRukDPConsultaPeriodoContabilizado::TnRukDPConsultaPeriodoContabilizado(QObject* owner)
    : TnDMPowerParamGrid(owner), m_cds(new TnClientDataSet()) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Períodos Contabilizados");
    p.Add(QStringLiteral("pCodigoEmpresa")).requerido = true;
    TnkxParamItem& estab = p.Add(QStringLiteral("pCodigoEstab"));
    estab.dicionario = QStringLiteral("CODIGOESTAB");
    estab.requerido = true;
    // Both period parameters use the month and year dictionary entry, so the day they carry has no
    // meaning; GetDataInicial and GetDataFinal replace it.
    for (const auto& [alias, caption] : {std::pair{"pPeriodoInicial", "Periodo Inicial"}, std::pair{"pPeriodoFinal", "Periodo Final"}}) {
        TnkxParamItem& periodo = p.Add(QString::fromLatin1(alias), QString::fromLatin1(caption));
        periodo.dicionario = QStringLiteral("DICDATAMESANO");
        periodo.requerido = true;
    }
    m_cds->setObjectName(QStringLiteral("nClientDataSet"));
    TnFieldDefs& f = m_cds->FieldDefs();
    f.Add(QStringLiteral("DataInicial"), TnFieldType::Date);
    f.Add(QStringLiteral("DataFinal"), TnFieldType::Date);
    f.Add(QStringLiteral("NomeUsuario"), TnFieldType::String, 20);
    f.Add(QStringLiteral("DataHora"), TnFieldType::DateTime);
    m_cds->CreateDataSet();
    // The rows are only a copy of a query result, so there is no edit to undo or send back and no
    // change log is kept.
    m_cds->SetLogChanges(false);
    // The labels go through fromUtf8 because "Usuário" has a non-ASCII letter; the field names are
    // plain ASCII, for which fromLatin1 is enough.
    for (const auto& [campo, label] : {std::pair{"DataInicial", "Data Inicial"}, std::pair{"DataFinal", "Data Final"},
                                       std::pair{"NomeUsuario", "Usuário"}, std::pair{"DataHora", "Data Hora"}})
        m_cds->FieldByName(QString::fromLatin1(campo)).SetDisplayLabel(QString::fromUtf8(label));
    m_cds->FieldByName(QStringLiteral("DataHora")).SetDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    AddDataSet(m_cds, QStringLiteral("nClientDataSet"));
    SetnClientDataSet(m_cds);
    SetDBGridReadOnly(true);
}

void TnRukDPConsultaPeriodoContabilizado::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaPeriodoContabilizado"));
    a.category = QStringLiteral("03 Consultas");
    a.caption = QStringLiteral("Períodos Contabilizados");
    a.onExecute = handler;
    a.index = 150;
    a.separador = true;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
}

int TnRukDPConsultaPeriodoContabilizado::GetCodigoEmpresa() const { return Param(QStringLiteral("pCodigoEmpresa")).AsInteger(); }
int TnRukDPConsultaPeriodoContabilizado::GetCodigoEstab() const { return Param(QStringLiteral("pCodigoEstab")).AsInteger(); }
// Any day of the chosen month becomes its first day: the 15th of March gives the 1st of March at
// midnight.
QDateTime TnRukDPConsultaPeriodoContabilizado::GetDataInicial() const {
    const QDate d = Param(QStringLiteral("pPeriodoInicial")).AsDate();
    return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0));
}
// The last day comes from daysInMonth, so February ends on the 28th or the 29th according to the
// year.
QDateTime TnRukDPConsultaPeriodoContabilizado::GetDataFinal() const {
    const QDate d = Param(QStringLiteral("pPeriodoFinal")).AsDate();
    return QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), QTime(23, 59, 59, 999));
}

void TnRukDPConsultaPeriodoContabilizado::Executar() {
    // Without this, a second run would append its rows below those of the first, since the dataset
    // stays open between runs.
    if (m_cds->Active())
        m_cds->EmptyDataSet();
    TnDMPowerParamGrid::Executar();
    // The periods are dates: the month's first and last day bound the start date.
    const auto ds = conexao().ExecutarSQL(
        QStringLiteral("select P.DATAINICIAL , P.DATAFINAL , U.NOMEUSUARIO , P.DATAHORAUSUARIO from RUKPERIODOCONTABILIZADO P "
                       "left join USUARIO U on P.CODIGOUSUARIO = U.CODIGOUSUARIO where P.CODIGOEMPRESA = :pCodigoEmpresa "
                       "and P.CODIGOESTAB = :pCodigoEstab and P.DATAINICIAL between :pDataInicial and :pDataFinal order by P.DATAINICIAL"),
        {{QStringLiteral("pCodigoEmpresa"), GetCodigoEmpresa()},
         {QStringLiteral("pCodigoEstab"), GetCodigoEstab()},
         {QStringLiteral("pDataInicial"), GetDataInicial().date()},
         {QStringLiteral("pDataFinal"), GetDataFinal().date()}});
    TnField& cDataInicial = m_cds->FieldByName(QStringLiteral("DataInicial"));
    TnField& cDataFinal = m_cds->FieldByName(QStringLiteral("DataFinal"));
    TnField& cNomeUsuario = m_cds->FieldByName(QStringLiteral("NomeUsuario"));
    TnField& cDataHora = m_cds->FieldByName(QStringLiteral("DataHora"));
    // Columns are read by position, so this loop depends on the order of the select list. The left
    // join keeps a period whose user is not found in USUARIO, which then shows an empty name;
    // longer names are cut to the 20 characters the field holds.
    for (ds->First(); !ds->Eof(); ds->Next()) {
        m_cds->Append();
        cDataInicial.SetAsVariant(ds->Value(0));
        cDataFinal.SetAsVariant(ds->Value(1));
        cNomeUsuario.SetAsString(ds->Value(2).toString().left(20));
        cDataHora.SetAsVariant(ds->Value(3));
        m_cds->Post();
    }
    m_cds->First();
}

static const nClassRegistrar<TnRukDPConsultaPeriodoContabilizado> reg("TnRukDPConsultaPeriodoContabilizado");
