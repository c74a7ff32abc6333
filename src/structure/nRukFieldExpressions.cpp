/*
 * Answers calls from form expressions about assets, companies and masks out of the session's
 * database. A static object registers the rows of kFuncoes by name at load time; a call then goes
 * through a lambda to the matching method of the singleton, which converts the text arguments and
 * runs its query. Methods that read a table first ask whether it exists. The two proposals of a
 * remaining value share the scratch record FRecDadosRukCFG, which CarregarValorConfiguracao has to
 * refill before they use it.
 */
#include "structure/nRukFieldExpressions.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "fields/FieldExpressionFunctions.h"

namespace {

const QString kNome = QStringLiteral("TnRukFieldExpressions");

bool existe(const QString& tabela) { return ConexaoSessao().tableExists(tabela); }

// The first character of a classification picks its mask; anything but a digit counts as 1.
int grupoDaClassificacao(const QString& classificacao) {
    // " 3.01" gives 3, while "" and "A1" give 1. "0.1" gives 0, which has no mask, so
    // mascaraDoGrupo falls back to its start value.
    const QString c = classificacao.trimmed();
    if (c.isEmpty() || !c.at(0).isDigit())
        return 1;
    return c.at(0).digitValue();
}

// The nine masks of the company's row in `tabela`; empty when the table or the row is missing.
QVariantList mascaras(const QString& tabela, int empresa) {
    if (!existe(tabela))
        return {};
    // The columns must stay in the order 1 to 9, because mascaraDoGrupo picks the mask by its
    // position in the list.
    const QVariant v = ConexaoSessao().PegarValorCampo(
        tabela, QStringLiteral("MASCGRUPO1, MASCGRUPO2, MASCGRUPO3, MASCGRUPO4, MASCGRUPO5, MASCGRUPO6, MASCGRUPO7, MASCGRUPO8, MASCGRUPO9"),
        QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"), {{QStringLiteral("pCodigoEmpresa"), empresa}});
    return v.toList();
}

// Group 3 takes the element at index 2. Anything but a full list of nine, or a group outside 1 to
// 9, gives `inicial`; a null mask inside a full list gives empty text instead.
QString mascaraDoGrupo(const QVariantList& masc, int grupo, const QString& inicial) {
    if (masc.size() == 9 && grupo >= 1 && grupo <= 9)
        return masc.at(grupo - 1).toString();
    return inicial;
}

// The run-time library's date zero: what an empty or invalid date compares as.
QDate dataZero() { return QDate(1899, 12, 30); }

double numero(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

using Metodo = QVariant (TnRukFieldExpressions::*)(const QStringList&);

// Pairs a name used in expressions with the method that answers it. The one array drives
// registration, removal and NomesFuncoes, so a new function needs its method and a row here, and
// the three stay in step.
struct Funcao {
    const char* nome;
    Metodo metodo;
};

const Funcao kFuncoes[] = {
    {"PATRIMONIOOBJCTBTEMREGISTRO", &TnRukFieldExpressions::PatrimonioObjCtbTemRegistro},
    {"VALIDARMODULOAUTORIZADO", &TnRukFieldExpressions::ValidarModuloAutorizado},
    {"PEGARMASCARACFGGRUPO", &TnRukFieldExpressions::PegarMascaraCfgGrupo},
    {"PEGARMASCARACFGLOCALFISICO", &TnRukFieldExpressions::PegarMascaraCfgLocalFisico},
    {"POSSUICFGTIPODEPRECIACAO", &TnRukFieldExpressions::PossuiCfgTipoDepreciacao},
    {"PEGAVALORRUKBEM", &TnRukFieldExpressions::PegaValorRukBem},
    {"PEGARVALORRUKBEMCONTACONTABIL", &TnRukFieldExpressions::PegarValorRukBemContaContabil},
    {"PEGARVALOROPERACAO", &TnRukFieldExpressions::PegarValorOperacao},
    {"PEGARVALORBASECALCULO", &TnRukFieldExpressions::PegarValorBaseCalculo},
    {"PEGARDATAINICIALDACON", &TnRukFieldExpressions::PegarDataInicialDacon},
    {"VALIDARPARAMETROSINSERCAO", &TnRukFieldExpressions::ValidarParametrosInsercao},
};

// Registers the functions while the library is loaded. On unload they go, and the singleton with
// them: both hold code of this library.
class RegistroFuncoes {
public:
    RegistroFuncoes() {
        for (const Funcao& f : kFuncoes) {
            // The lambda keeps its own copy of the method pointer, since it lives on after the
            // loop. It looks the singleton up at call time, so loading the library does not have
            // to create it.
            const Metodo m = f.metodo;
            FieldExpressionFunctions::RegisterFunction(QString::fromLatin1(f.nome),
                                                       [m](const QStringList& args) { return (nRukFieldExpressions().*m)(args); });
        }
    }
    ~RegistroFuncoes() {
        for (const Funcao& f : kFuncoes)
            FieldExpressionFunctions::UnRegisterFunction(QString::fromLatin1(f.nome));
        // Released after the names are gone: a function still registered could otherwise create
        // the singleton again through nRukFieldExpressions().
        CriarUtilitarios().Liberar(kNome);
    }
    // A copy would unregister the functions and release the singleton in its own destructor while
    // the original still needs them.
    RegistroFuncoes(const RegistroFuncoes&) = delete;
    RegistroFuncoes& operator=(const RegistroFuncoes&) = delete;
};

// Must stay below kNome and kFuncoes. Statics of one source file are built in order of definition
// and destroyed in reverse, so both are ready for the constructor and kNome is still alive in the
// destructor.
const RegistroFuncoes registro;

}  // namespace

TnRukFieldExpressions& nRukFieldExpressions() { return CriarUtilitarios().Obter<TnRukFieldExpressions>(kNome); }

const QStringList& TnRukFieldExpressions::NomesFuncoes() {
    static const QStringList nomes = [] {
        QStringList l;
        for (const Funcao& f : kFuncoes)
            l << QString::fromLatin1(f.nome);
        return l;
    }();
    return nomes;
}

const QStringList& TnRukFieldExpressions::ColunasDataRukBem() {
    // The columns the form definitions pass; a new caller adds its column here.
    static const QStringList colunas{QStringLiteral("DATAAQUISICAO")};
    return colunas;
}

QVariant TnRukFieldExpressions::PatrimonioObjCtbTemRegistro(const QStringList& args) {
    const int empresa = FieldExpressionFunctions::ArgInt(args, 0);
    if (!existe(QStringLiteral("PATRIMONIOOBJCTB")))
        return false;
    return ConexaoSessao().PegarTemRegistro(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOEMPRESA"),
                                            QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"), {{QStringLiteral("pCodigoEmpresa"), empresa}});
}

QVariant TnRukFieldExpressions::ValidarModuloAutorizado(const QStringList& args) {
    Q_UNUSED(args);
    return Sessao::atual().nDMPersonalizacao().PossuiModulo(Modulo::GestaoEmpresarial);
}

QVariant TnRukFieldExpressions::PegarMascaraCfgGrupo(const QStringList& args) {
    const int empresa = FieldExpressionFunctions::ArgInt(args, 0);
    const int grupo = grupoDaClassificacao(args.value(1));
    // The start value is empty text, so a company without masks gets no mask here, unlike
    // PegarMascaraCfgLocalFisico, which hands the classification back.
    return mascaraDoGrupo(mascaras(QStringLiteral("RUKCFGGRUPO"), empresa), grupo, QString());
}

QVariant TnRukFieldExpressions::PegarMascaraCfgLocalFisico(const QStringList& args) {
    const int empresa = FieldExpressionFunctions::ArgInt(args, 0);
    const QString classificacao = args.value(1);
    const int grupo = grupoDaClassificacao(classificacao);
    QVariantList masc;
    if (existe(QStringLiteral("CFGEMPRESARUK"))) {
        const QVariant usa = ConexaoSessao().PegarValorCampo(QStringLiteral("CFGEMPRESARUK"), QStringLiteral("UTILLOCALFISICO"),
                                                             QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"),
                                                             {{QStringLiteral("pCodigoEmpresa"), empresa}});
        // Only the value "1" turns the masks on. With it, classification "2.01" gives MASCGRUPO2;
        // with any other value, or no row, the list stays empty and "2.01" itself is returned.
        if (usa.toString().trimmed() == QLatin1String("1"))
            masc = mascaras(QStringLiteral("CFGLOCALFISICO"), empresa);
    }
    return mascaraDoGrupo(masc, grupo, classificacao);
}

QVariant TnRukFieldExpressions::PossuiCfgTipoDepreciacao(const QStringList& args) {
    if (!existe(QStringLiteral("RUKCFGBEM")))
        return false;
    return ConexaoSessao().PegarTemRegistro(
        QStringLiteral("RUKCFGBEM"), QStringLiteral("CODIGOBEM"),
        QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO = :pTipoDepreciacao AND TIPOCONFIGURACAO = :pTipoConfiguracao"),
        {{QStringLiteral("pCodigoBem"), FieldExpressionFunctions::ArgInt64(args, 0)},
         {QStringLiteral("pTipoDepreciacao"), FieldExpressionFunctions::ArgInt(args, 1)},
         {QStringLiteral("pTipoConfiguracao"), FieldExpressionFunctions::ArgInt(args, 2)}});
}

// Tells whether the date in the third argument is later than the one stored for the asset. With
// 2024-03-10 stored, 2024-03-11 gives true and 2024-03-10 gives false. A missing date on either
// side counts as date zero, so any later argument date beats an asset without a stored date, and
// two missing dates give false.
QVariant TnRukFieldExpressions::PegaValorRukBem(const QStringList& args) {
    const QString pedida = args.value(0).trimmed().toUpper();
    const qsizetype i = ColunasDataRukBem().indexOf(pedida);
    // Checked before the table is looked for, so an unknown column throws even in a database
    // without RUKBEM.
    if (i < 0)
        throw nException(QStringLiteral("A coluna \"%1\" não pode ser consultada por PEGAVALORRUKBEM.").arg(args.value(0)));
    const QString& coluna = ColunasDataRukBem().at(i);  // our own text goes into the SQL, never the argument
    QDate data = FieldExpressionFunctions::ArgDate(args, 2);
    if (!data.isValid())
        data = dataZero();
    QDate guardada = dataZero();
    if (existe(QStringLiteral("RUKBEM"))) {
        const QVariant v = ConexaoSessao().PegarValorCampo(QStringLiteral("RUKBEM"), coluna, QStringLiteral("CODIGOBEM = :pCodigoBem"),
                                                           {{QStringLiteral("pCodigoBem"), FieldExpressionFunctions::ArgInt64(args, 1)}});
        // A driver may hand the date over as text; its first ten characters hold the ISO date, and
        // a time after them is dropped.
        const QDate d = v.metaType().id() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate) : v.toDate();
        if (!v.isNull() && d.isValid())
            guardada = d;
    }
    return data > guardada;
}

QVariant TnRukFieldExpressions::PegarValorRukBemContaContabil(const QStringList& args) {
    if (!existe(QStringLiteral("RUKBEMCONTACONTABIL")))
        return 0.0;
    // With several rows for the asset and company, the one with the lowest CODIGOBEMCONTACONTABIL
    // supplies the value; the rows are not added up.
    const auto ds = ConexaoSessao().ExecutarSQL(
        QStringLiteral("SELECT VALOR FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = :pCodigoBem AND CODIGOEMPRESA = :pCodigoEmpresa "
                       "ORDER BY CODIGOBEMCONTACONTABIL"),
        {{QStringLiteral("pCodigoBem"), FieldExpressionFunctions::ArgInt64(args, 0)},
         {QStringLiteral("pCodigoEmpresa"), FieldExpressionFunctions::ArgInt(args, 1)}});
    const QVariant v = ds->IsEmpty() ? QVariant() : ds->ValueAt(0, 0);
    return numero(v);
}

void TnRukFieldExpressions::CarregarValorConfiguracao(qint64 bem) {
    // Cleared before anything can return, because the singleton keeps the record between calls and
    // would otherwise mix in figures of the asset asked for before. Seq left at 0 tells the
    // callers that the asset has no rule.
    FRecDadosRukCFG.Init();
    if (!existe(QStringLiteral("RUKCFGDACON")))
        return;
    // Only the asset's rule with the highest SEQ counts. The two Rateio fields are not read here:
    // each caller sums the one it needs after this call.
    const auto ds = ConexaoSessao().ExecutarSQL(
        QStringLiteral("SELECT P.SEQ, P.VALOROPERACAO, P.BASECALCULO FROM RUKCFGDACON P WHERE P.CODIGOBEM = :pCodigoBem and P.SEQ = (SELECT "
                       "MAX(CF.SEQ) FROM RUKCFGDACON CF WHERE CF.CODIGOBEM = P.CODIGOBEM) "),
        {{QStringLiteral("pCodigoBem"), bem}});
    if (ds->IsEmpty())
        return;
    FRecDadosRukCFG.Seq = ds->ValueAt(0, 0).toInt();
    FRecDadosRukCFG.ValorOperacaoAnterior = numero(ds->ValueAt(0, 1));
    FRecDadosRukCFG.ValorBaseCalculoAnterior = numero(ds->ValueAt(0, 2));
}

double TnRukFieldExpressions::valorBem(qint64 bem) {
    if (!existe(QStringLiteral("RUKBEM")))
        return 0;
    return numero(ConexaoSessao().PegarValorCampo(QStringLiteral("RUKBEM"), QStringLiteral("VALOR"), QStringLiteral("CODIGOBEM = :pCodigoBem"),
                                                  {{QStringLiteral("pCodigoBem"), bem}}));
}

namespace {
// The sum of a column over the instalments of the asset's rule; null when there are none (or no table).
QVariant somaParcelas(const QString& expressao, qint64 bem, int seq) {
    if (!existe(QStringLiteral("RUKCREDITODACON")))
        return {};
    // `expressao` becomes part of the SQL text and cannot be bound as a parameter, so callers must
    // pass only fixed text such as "SUM(QUOTAMENSAL)".
    return ConexaoSessao().PegarValorCampo(QStringLiteral("RUKCREDITODACON"), expressao,
                                           QStringLiteral("CODIGOBEM = :pCodigoBem and SEQ = :pSeq"),
                                           {{QStringLiteral("pCodigoBem"), bem}, {QStringLiteral("pSeq"), seq}});
}
}  // namespace

// Proposes the calculation base still left for an asset: the base of its latest rule less the
// instalments already recorded under that rule. A base of 12000 with quotas adding up to 4000
// gives 8000. An asset without a rule gets its full RUKBEM value, and a rule whose quotas do not
// add up to more than 0 gives 0.
QVariant TnRukFieldExpressions::PegarValorBaseCalculo(const QStringList& args) {
    const qint64 bem = FieldExpressionFunctions::ArgInt64(args, 0);
    QVariant resultado = 0;
    CarregarValorConfiguracao(bem);
    if (FRecDadosRukCFG.Seq > 0) {
        const QVariant soma = somaParcelas(QStringLiteral("SUM(QUOTAMENSAL)"), bem, FRecDadosRukCFG.Seq);
        // A null sum means no instalments; the field then keeps the 0 that Init gave it.
        if (!soma.isNull())
            FRecDadosRukCFG.ValorBaseCalculoAnteriorRateio = soma.toDouble();
        if (FRecDadosRukCFG.ValorBaseCalculoAnteriorRateio > 0)
            resultado = FRecDadosRukCFG.ValorBaseCalculoAnterior - FRecDadosRukCFG.ValorBaseCalculoAnteriorRateio;
    } else {
        resultado = valorBem(bem);
    }
    return resultado;
}

// The counterpart of PegarValorBaseCalculo for the operation value: given a rule with a positive
// calculation base, an operation of 10000 with instalments of 2500 leaves 7500. It reloads the
// scratch record itself, so the two can be called in any order.
QVariant TnRukFieldExpressions::PegarValorOperacao(const QStringList& args) {
    const qint64 bem = FieldExpressionFunctions::ArgInt64(args, 0);
    QVariant resultado = 0;
    CarregarValorConfiguracao(bem);
    if (FRecDadosRukCFG.Seq > 0) {
        const QVariant soma = somaParcelas(QStringLiteral("SUM(VALOROPERACAO)"), bem, FRecDadosRukCFG.Seq);
        if (!soma.isNull())
            FRecDadosRukCFG.ValorOperacaoAnteriorRateio = soma.toDouble();
        if (FRecDadosRukCFG.ValorBaseCalculoAnterior > 0)
            resultado = FRecDadosRukCFG.ValorOperacaoAnterior - FRecDadosRukCFG.ValorOperacaoAnteriorRateio;
    } else {
        resultado = valorBem(bem);
    }
    return resultado;
}

// Proposes the day after the latest end date among the asset's rules: 2024-06-30 gives 2024-07-01,
// also across the end of a month or year. Without a usable end date there is no value, which
// leaves the form without a proposal.
QVariant TnRukFieldExpressions::CarregarDataInicial(qint64 bem) {
    if (!existe(QStringLiteral("RUKCFGDACON")))
        return {};
    const QVariant v = ConexaoSessao().PegarValorCampo(QStringLiteral("RUKCFGDACON"), QStringLiteral("max(DATAFINALAPROVEITAMENTO)"),
                                                       QStringLiteral(" CODIGOBEM = :pCodigoBem"), {{QStringLiteral("pCodigoBem"), bem}});
    if (v.isNull())
        return {};
    // MAX over a date column comes back as text on SQLite.
    const QDate d = v.metaType().id() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate) : v.toDate();
    // Date zero stands for "no date"; without this test 1899-12-31 would be proposed.
    if (!d.isValid() || d == dataZero())
        return {};
    return d.addDays(1);
}

QVariant TnRukFieldExpressions::PegarDataInicialDacon(const QStringList& args) {
    return CarregarDataInicial(FieldExpressionFunctions::ArgInt64(args, 0));
}

QVariant TnRukFieldExpressions::ValidarParametrosInsercao(const QStringList& args) {
    // Both arguments must be other than 0.
    return FieldExpressionFunctions::ArgInt(args, 0) != 0 && FieldExpressionFunctions::ArgInt(args, 1) != 0;
}
