/*
 * Writes one start and one end date into the posting-window columns of CFGEMPRESARUK for the
 * companies chosen in a parameter form. The constructor builds that form, GerarPrincAction puts
 * the process on the menu, and Executar checks the dates, reads the chosen companies with their
 * exercise dates and updates them in one transaction. A company whose exercise has no start date,
 * or does not contain the window, is skipped with a message while the others go ahead. The date
 * parameter names set in the constructor are the keys Executar reads, so both must change
 * together.
 */
#include "structure/nRukDPDefLctoUsu.h"

#include "base/ControleUsuario.h"
#include "core/Exceptions.h"
#include "db/Connection.h"
#include "db/FilterInterval.h"
#include "db/SQLDataSet.h"
#include "menu/Action.h"
#include "process/ParamEmpresa.h"
#include "registry/Registry.h"

TnRukDPDefLctoUsu::TnRukDPDefLctoUsu(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = QStringLiteral("Definir Limites de Lançamentos para Usuários");
    TnkxParamItem& empresa = AddParamEmpresa(p);
    empresa.posicao = 1;
    empresa.controle = TnkxControle::LinkEdit;
    empresa.selecaoMultipla = true;
    empresa.requerido = true;
    TnkxParamItem& ini = p.Add(QStringLiteral("pDataInicial"), QStringLiteral("Data Inicial"));
    ini.posicao = 4;
    ini.controle = TnkxControle::LinkEdit;
    ini.dicionario = QStringLiteral("DicData");
    ini.requerido = true;
    TnkxParamItem& fim = p.Add(QStringLiteral("pDataFinal"), QStringLiteral("Data Final"));
    fim.posicao = 5;
    fim.dicionario = QStringLiteral("DicData");
    fim.requerido = true;
    SetProcessoGravacao(true);
}

void TnRukDPDefLctoUsu::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPDefLctoUsu"));
    a.category = QStringLiteral("10 Configurações");
    a.caption = QStringLiteral("Definir Limites de Lançamentos para Usuários");
    a.onExecute = handler;
    a.index = 10;
    a.imageIndex = 143;
    a.modulo = Modulo::Patrimonio;
}

void TnRukDPDefLctoUsu::DepoisConfigurar(TnFrmVisual* form) {
    SetMsgExibir(true);
    TnDMPowerParam::DepoisConfigurar(form);
}

void TnRukDPDefLctoUsu::Executar() {
    TnDMPowerParam::Executar();
    const QDate inicial = Param(QStringLiteral("pDataInicial")).AsDate();
    const QDate final_ = Param(QStringLiteral("pDataFinal")).AsDate();
    // Equal dates are refused as well: 10 March to 10 March throws, and the shortest window
    // accepted is 10 to 11 March.
    if (!inicial.isValid() || !final_.isValid() || inicial >= final_)
        throw nException(QStringLiteral("Datas inválidas"));

    // FilterInterval refuses anything but codes and ranges, so its text is safe in the SQL.
    const QString condicao = FilterInterval(QStringLiteral("E.CODIGOEMPRESA"), Param(QStringLiteral("pCodigoEmpresa")).AsString().trimmed(),
                                            TipoFiltro::Numerico, false);
    if (condicao.trimmed().isEmpty())
        return;  // no company chosen: setting every company's window is not what was asked
    Connection& c = conexao();
    // The left join keeps a chosen company that has no CFGEMPRESARUK row. Its dates then arrive as
    // null and the loop reports it, where an inner join would drop it without a word.
    const auto empresas = c.ExecutarSQL(
        QStringLiteral("select E.CODIGOEMPRESA, E.NOMEEMPRESA, CE.DATAINICIALEXERC, CE.DATAFINALEXERC, "
                       "CE.DATAINICIALLCTOUSU, CE.DATAFINALLCTOUSU from EMPRESA E left outer join CFGEMPRESARUK CE on "
                       "E.CODIGOEMPRESA = CE.CODIGOEMPRESA where ")
        + condicao + QStringLiteral(" Order by E.CODIGOEMPRESA "));
    if (empresas->IsEmpty())
        return;
    Transacao t(c);  // every chosen company's window or none
    for (empresas->First(); !empresas->Eof(); empresas->Next()) {
        const int codigo = empresas->Value(QStringLiteral("CODIGOEMPRESA")).toInt();
        const QString nome = empresas->Value(QStringLiteral("NOMEEMPRESA")).toString();
        const QDate inicioExerc = empresas->Value(QStringLiteral("DATAINICIALEXERC")).toDate();
        const QDate fimExerc = empresas->Value(QStringLiteral("DATAFINALEXERC")).toDate();
        if (!inicioExerc.isValid()) {
            Msg(TipoMsg::Ignorado, nLuxSDefLimitesEmpNaoConfigurada(codigo, nome));
            continue;
        }
        // Both limits are inclusive, and an exercise without an end date limits only the start.
        // For an exercise from 2024-01-01 to 2024-12-31, a window of exactly those dates passes,
        // while one ending on 2025-01-01 is skipped.
        if (inicial < inicioExerc || (fimExerc.isValid() && final_ > fimExerc)) {
            Msg(TipoMsg::Ignorado, nLuxSDefLimitesDatasForaintervalo(codigo, nome));
            continue;
        }
        // A plain update is enough: a valid exercise start date, checked above, proves that the
        // company's row exists.
        c.ExecutarSQLDireto(
            QStringLiteral("update CFGEMPRESARUK set DATAINICIALLCTOUSU = :pDataInicial, "
                           "DATAFINALLCTOUSU = :pDataFinal where CODIGOEMPRESA = :pCodigoEmpresa"),
            {{QStringLiteral("pDataInicial"), inicial}, {QStringLiteral("pDataFinal"), final_}, {QStringLiteral("pCodigoEmpresa"), codigo}});
    }
    // Skipped companies do not undo the updates of the others. An exception inside the loop leaves
    // before this line, so nothing is committed.
    t.commit();
    Msg(TipoMsg::Informacao, QStringLiteral("Operação concluída!"));
}

static const nClassRegistrar<TnRukDPDefLctoUsu> reg("TnRukDPDefLctoUsu");
