/*
 * Lists the periods of PERIODOAPURADORUK that start within a chosen range for one company. The
 * constructor declares the three parameters and builds an in-memory dataset, which the grid
 * displays in place of a live query. Executar checks the parameters, empties that dataset and
 * fills it row by row, adjusting the user name on the way. The grid is read-only and keeps the
 * order of the query.
 */
#include "structure/nRukDPConsultaPeriodoApurado.h"

#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "menu/Action.h"
#include "process/EnParam.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

TnRukDPConsultaPeriodoApurado::TnRukDPConsultaPeriodoApurado(QObject* owner) : TnDMPowerParamGrid(owner), m_cds(new TnClientDataSet()) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Consulta dos Períodos Apurados");
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.posicao = 1;
    TnkxParamItem& ini = p.Add(QStringLiteral("pDataInicial"), QStringLiteral("Data Inicial"));
    ini.posicao = 3;
    ini.requerido = true;
    ini.dicionario = QStringLiteral("DICDATA");
    TnkxParamItem& fim = p.Add(QStringLiteral("pDataFinal"), QStringLiteral("Data Final"));
    fim.posicao = 4;
    fim.requerido = true;
    fim.dicionario = QStringLiteral("DICDATA");

    m_cds->setObjectName(QStringLiteral("cdsPeriodo"));
    TnFieldDefs& f = m_cds->FieldDefs();
    f.Add(QStringLiteral("DataInicial"), TnFieldType::Date);
    f.Add(QStringLiteral("DataFinal"), TnFieldType::Date);
    f.Add(QStringLiteral("CodigoUsuario"), TnFieldType::Integer);
    f.Add(QStringLiteral("NomeUsuario"), TnFieldType::String, 20);
    f.Add(QStringLiteral("DataHoraUsuario"), TnFieldType::DateTime);
    // The field definitions must be complete before this call, which creates the fields that the
    // label loop below looks up by name.
    m_cds->CreateDataSet();
    // The rows are a copy made for display, so there is no need to record changes to them.
    m_cds->SetLogChanges(false);
    // The labels hold accented letters and are therefore read as UTF-8; the field names are plain
    // ASCII.
    for (const auto& [campo, label] :
         {std::pair{"DataInicial", "Data Inicial"}, std::pair{"DataFinal", "Data Final"}, std::pair{"CodigoUsuario", "Código Usuário"},
          std::pair{"NomeUsuario", "Usuário"}, std::pair{"DataHoraUsuario", "Data Hora"}})
        m_cds->FieldByName(QString::fromLatin1(campo)).SetDisplayLabel(QString::fromUtf8(label));
    AddDataSet(m_cds, QStringLiteral("cdsPeriodo"));
    SetnClientDataSet(m_cds);
    DataModuleCreate();
}

void TnRukDPConsultaPeriodoApurado::DataModuleCreate() {
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(true);
    SetAutoSizeScrollParam(true);
    SetPesquisa(false);
}

void TnRukDPConsultaPeriodoApurado::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // Without this module among the active ones the menu gets no entry for the query.
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPConsultaPeriodoApurado"));
    a.category = QStringLiteral("999 Antigo Patrimonial\\04 Consultas");
    a.caption = QStringLiteral("Períodos Apurados");
    a.onExecute = handler;
    a.index = 50;
    a.SetShortCut(24692);
    a.separador = true;
    a.selecao = PegarVerificaSelecao();
    a.modulo = Modulo::Patrimonio;
}

void TnRukDPConsultaPeriodoApurado::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParamGrid::DepoisConfigurar(form);
    m_gradeConfigurada = true;
}

TnRukDPConsultaPeriodoApurado::CoresCelula TnRukDPConsultaPeriodoApurado::nDBGridDrawColumnCell(bool selecionada, bool gradeComFoco) const {
    // With no rows there is nothing to highlight, so the grid keeps its default drawing.
    if (!m_cds->Active() || m_cds->IsEmpty())
        return CoresCelula::PadraoGrade;
    // The highlight needs both conditions: a selected cell in a grid without focus is drawn like
    // the other cells.
    return selecionada && gradeComFoco ? CoresCelula::Destaque : CoresCelula::Janela;
}

void TnRukDPConsultaPeriodoApurado::Executar() {
    TnDMPowerParamGrid::Executar();
    TnkxParamItem& pEmpresa = Param(QStringLiteral("pCodigoEmpresa"));
    TnkxParamItem& pInicial = Param(QStringLiteral("pDataInicial"));
    TnkxParamItem& pFinal = Param(QStringLiteral("pDataFinal"));
    const int empresa = pEmpresa.AsInteger();
    const QDate inicial = pInicial.AsDate();
    const QDate final_ = pFinal.AsDate();
    // Zero is treated as no company given. The parameter travels with the exception, so the error
    // is tied to the input that caused it.
    if (empresa == 0)
        throw EnParam(pEmpresa, QStringLiteral("Código da empresa inválido!"));
    if (!inicial.isValid())
        throw EnParam(pInicial, QStringLiteral("Data inicial inválida!"));
    if (!final_.isValid())
        throw EnParam(pFinal, QStringLiteral("Data final inválida!"));
    // Both dates are known to be valid by now. Equal dates are accepted and make a range of one
    // day.
    if (inicial > final_)
        throw EnParam(pFinal, QStringLiteral("A data inicial não pode ser posterior a final."));

    // The earlier result is removed only after the parameters have passed, so a refused run leaves
    // it in the grid.
    if (m_cds->Active())
        m_cds->EmptyDataSet();
    // The left join keeps periods whose user has no row in USUARIO. The range includes both ends
    // and tests the start date only: for 1 to 31 March, a period that began on 28 February is not
    // listed even if it ends in March.
    const auto periodos = conexao().ExecutarSQL(
        QStringLiteral("select P.DATAINICIAL ,P.DATAFINAL ,P.CODIGOUSUARIO ,P.DATAHORAUSUARIO ,U.NOMEUSUARIO from "
                       "PERIODOAPURADORUK P left join USUARIO U on P.CODIGOUSUARIO = U.CODIGOUSUARIO "
                       "where P.CODIGOEMPRESA = :pCodigoEmpresa and P.DATAINICIAL between :pDataInicial and :pDataFinal "
                       "order by P.DATAINICIAL"),
        {{QStringLiteral("pCodigoEmpresa"), empresa}, {QStringLiteral("pDataInicial"), inicial}, {QStringLiteral("pDataFinal"), final_}});
    for (periodos->First(); !periodos->Eof(); periodos->Next()) {
        m_cds->Append();
        // These four values are copied as they are; the user name is left out because it is
        // cleaned up below.
        for (const QString& campo :
             {QStringLiteral("DataInicial"), QStringLiteral("DataFinal"), QStringLiteral("CodigoUsuario"), QStringLiteral("DataHoraUsuario")})
            m_cds->FieldByName(campo).SetAsVariant(periodos->Value(campo));
        QString nome = periodos->Value(QStringLiteral("NomeUsuario")).toString().trimmed();
        // Covers both a blank name and the null that the left join gives when the user is not
        // found.
        if (nome.isEmpty())
            nome = QStringLiteral("Desconhecido");
        // The field holds 20 characters, as the grid shows it.
        m_cds->FieldByName(QStringLiteral("NomeUsuario")).SetAsString(Capitalize(nome).left(20));
        m_cds->Post();
    }
    // Appending leaves the cursor on the last row, so it is moved back for the grid to start at
    // the earliest period.
    m_cds->First();
}

static const nClassRegistrar<TnRukDPConsultaPeriodoApurado> reg("TnRukDPConsultaPeriodoApurado");
