/*
 * Checks the text of each enabled, filled parameter and refuses the first bad one by throwing
 * EnParam. For each item Checar has TipoDoItem derive the kind, limits and list from the item and
 * its dictionary entry, then checarItem tests the text against them, and checarCadastro looks up
 * company and establishment codes when there is a connection. Nothing is kept between calls. List
 * items may be rewritten to their listed value on the way, so those ahead of a refused item can
 * already have changed.
 */
#include "process/ChecagemParametros.h"

#include "core/Exceptions.h"
#include "db/Connection.h"
#include "fields/Dicionario.h"
#include "process/EnParam.h"
#include "process/PowerParam.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace ChecagemParametros {

namespace {

using C = TnkxControle;
using K = TnDefinicao::Controle;
using T = TnDefinicao::TipoDado;

const QRegularExpression& separadores() {
    static const QRegularExpression re(QStringLiteral("[;,]"));
    return re;
}

qint64 potencia10(int digitos) {
    qint64 p = 1;
    // Stops at 18 digits because 10^18 still fits in 64 bits and 10^19 does not; potencia10(20)
    // gives 10^18.
    for (int i = 0; i < digitos && i < 18; ++i)
        p *= 10;
    return p;
}

// Needs t.empresa and t.estab already set, since they decide whether negatives are allowed. The
// order matters too: the lower limit mirrors the upper one after the digits have narrowed it.
void faixaInteira(TipoParametro& t, const std::optional<TnDefinicao>& d) {
    t.maximo = std::numeric_limits<int>::max();
    if (d) {
        switch (d->tipo) {
        case T::SmallInt: t.maximo = std::numeric_limits<qint16>::max(); break;
        case T::LargeInt: t.maximo = potencia10(18) - 1; break;
        default: break;
        }
        // The digits can only narrow what the type allows: 4 digits give 9999, but a SmallInt with
        // 6 digits stays at 32767.
        if (d->digitos > 0 && d->digitos < 18)
            t.maximo = std::min(t.maximo, potencia10(d->digitos) - 1);
    }
    // Codes (only digits are valid in them) are never negative.
    const bool soDigitos = d && !d->caracteresValidos.isEmpty() && !d->caracteresValidos.contains(u'-');
    t.minimo = soDigitos || t.empresa || t.estab ? 0 : -t.maximo;
    // The dictionary's own limits also only narrow the range: with -9999 to 9999 and a minimum of
    // 1, the result is 1 to 9999.
    if (d && d->minimo.isValid() && !d->minimo.isNull())
        t.minimo = std::max(t.minimo, d->minimo.toLongLong());
    if (d && d->maximo.isValid() && !d->maximo.isNull())
        t.maximo = std::min(t.maximo, d->maximo.toLongLong());
}

bool controleDeArquivoOuTexto(const TnkxParamItem& item, const std::optional<TnDefinicao>& d) {
    if (item.controle == C::ArquivoSalvar || item.controle == C::Diretorio || item.controle == C::Memo)
        return true;
    // The dictionary's control counts only when the item leaves its own at the default.
    return item.controle == C::Padrao && d
           && (d->controle == K::SalvarArquivo || d->controle == K::AbrirArquivo || d->controle == K::Diretorio || d->controle == K::Memo);
}

// The listed value a typed text stands for: the value itself, the same number ("01" for "1"), or the
// value of a name typed instead.
std::optional<QString> valorDaLista(const QList<TnNomeValor>& lista, const QString& texto) {
    const QString t = texto.trimmed();
    // The exact text goes first, so a list holding both "01" and "1" gives each its own value
    // before numbers are compared.
    for (const TnNomeValor& nv : lista)
        if (nv.valor.trimmed() == t)
            return nv.valor.trimmed();
    qint64 n = 0, m = 0;
    if (nConversao::paraInt64(t, &n))
        for (const TnNomeValor& nv : lista)
            if (nConversao::paraInt64(nv.valor, &m) && m == n)
                return nv.valor.trimmed();
    for (const TnNomeValor& nv : lista)
        if (nv.nome.trimmed().compare(t, Qt::CaseInsensitive) == 0)
            return nv.valor.trimmed();
    // A yes/no list also takes the usual ways of writing yes and no ("S", "N", "true"...).
    static const QStringList sim = {QStringLiteral("S"), QStringLiteral("SIM"), QStringLiteral("T"), QStringLiteral("TRUE")};
    static const QStringList nao = {QStringLiteral("N"), QStringLiteral("NAO"), QStringLiteral("NÃO"), QStringLiteral("F"),
                                    QStringLiteral("FALSE")};
    const QString u = t.toUpper();
    // The answer is found through the entry's name, not its value: "T" on a list where Sim has the
    // value 1 gives "1". A list without a Sim or Não entry refuses it.
    if (sim.contains(u) || nao.contains(u))
        for (const TnNomeValor& nv : lista)
            if ((sim.contains(u) && nv.nome.trimmed().toUpper() == u"SIM")
                || (nao.contains(u) && (nv.nome.trimmed().toUpper() == u"NÃO" || nv.nome.trimmed().toUpper() == u"NAO")))
                return nv.valor.trimmed();
    return std::nullopt;
}

QString valoresDaLista(const QList<TnNomeValor>& lista) {
    QStringList v;
    for (const TnNomeValor& nv : lista)
        v << nv.valor.trimmed();
    // Eco also shortens the joined values, so a long list does not swell the message.
    return Eco(v.join(QStringLiteral(", ")));
}

// Being noreturn, it lets callers go on without an else, for example reading *v right after
// refusing an empty one.
[[noreturn]] void recusar(const TnkxParamItem& item, const QString& valor, const QString& motivo) {
    // All three values go into a single arg call, which fills them in together; with chained calls
    // a "%2" typed by the user would be taken for a placeholder.
    throw EnParam(item, QStringLiteral("%1: '%2' %3.").arg(item.Rotulo(), Eco(valor), motivo));
}

// True for texts such as " ; , " that hold separators and blanks only.
bool semCodigos(const QString& texto) {
    for (const QString& parte : texto.split(separadores()))
        if (!parte.trimmed().isEmpty())
            return false;
    return true;
}

// The single codes a company or establishment item names (ranges are not looked up one by one).
QList<qint64> codigosNomeados(const TnkxParamItem& item, const TipoParametro& t) {
    QList<qint64> codigos;
    if (!t.multiplo) {
        qint64 n = 0;
        if (nConversao::paraInt64(item.AsString(), &n))
            codigos << n;
        return codigos;
    }
    // A single code has equal ends, so "1;3-5;9" gives 1 and 9. The text is parsed again here,
    // which relies on checarItem having accepted it first.
    for (const ItemFiltro& f : ParseSelecao(item.AsString(), TipoFiltro::Numerico))
        if (f.inicio == f.fim)
            codigos << f.inicio.toLongLong();
    return codigos;
}

// The company an establishment item belongs to: the set's own company item, else the session's.
int empresaDoConjunto(const TnkxPowerParam& params, int empresaSessao) {
    // The item with this alias is preferred, but only if it names one single company; a multiple
    // selection cannot say which company an establishment belongs to.
    const TnkxParamItem* escolhido = params.FindParam(QStringLiteral("pCodigoEmpresa"));
    if (!escolhido || !TipoDoItem(*escolhido).empresa || TipoDoItem(*escolhido).multiplo)
        escolhido = nullptr;
    // Otherwise the first filled single company item in order is taken. A preferred item that is
    // merely empty does not lead here: it goes straight to the session's company.
    if (!escolhido)
        for (const TnkxParamItem* i : params.ItensOrdenados()) {
            const TipoParametro t = TipoDoItem(*i);
            if (t.empresa && !t.multiplo && !i->Vazio()) {
                escolhido = i;
                break;
            }
        }
    qint64 n = 0;
    // Zero or an unreadable code also falls back to the session's company.
    if (escolhido && !escolhido->Vazio() && nConversao::paraInt64(escolhido->AsString(), &n) && n > 0)
        return int(n);
    return empresaSessao;
}

void checarCadastro(const TnkxPowerParam& params, const TnkxParamItem& item, const TipoParametro& t, Connection& conn, int empresaSessao,
                    int estabSessao) {
    // An establishment is looked up together with its company. When neither the set nor the
    // session gives a positive company, its code may match under any company.
    const int empresa = t.estab ? empresaDoConjunto(params, empresaSessao) : 0;
    for (qint64 codigo : codigosNomeados(item, t)) {
        if (codigo <= 0)
            continue;  // 0 stands for "all" or "none" where a process takes it
        // The session's own company and establishment were looked up when the session took them.
        if ((t.empresa && codigo == empresaSessao) || (t.estab && empresa == empresaSessao && codigo == estabSessao))
            continue;
        if (t.empresa) {
            if (!conn.PegarTemRegistro(QStringLiteral("EMPRESA"), QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA = :pCodigo"),
                                       {{QStringLiteral("pCodigo"), codigo}}))
                recusar(item, QString::number(codigo), QStringLiteral("não é uma empresa cadastrada"));
        } else if (empresa > 0) {
            if (!conn.PegarTemRegistro(QStringLiteral("ESTAB"), QStringLiteral("CODIGOESTAB"),
                                       QStringLiteral("CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pCodigo"),
                                       {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pCodigo"), codigo}}))
                recusar(item, QString::number(codigo), QStringLiteral("não é um estabelecimento cadastrado da empresa %1").arg(empresa));
        } else if (!conn.PegarTemRegistro(QStringLiteral("ESTAB"), QStringLiteral("CODIGOESTAB"), QStringLiteral("CODIGOESTAB = :pCodigo"),
                                          {{QStringLiteral("pCodigo"), codigo}})) {
            recusar(item, QString::number(codigo), QStringLiteral("não é um estabelecimento cadastrado"));
        }
    }
}

void checarInteiro(const TnkxParamItem& item, const TipoParametro& t, const QString& texto, qint64 n) {
    Q_UNUSED(texto);
    // Both limits are allowed values: with a maximum of 9999, 9999 passes and 10000 is refused.
    if (n < t.minimo || n > t.maximo)
        recusar(item, QString::number(n), QStringLiteral("está fora da faixa de %1 a %2").arg(t.minimo).arg(t.maximo));
}

// Takes the item as changeable because the list cases store the listed value in place of what was
// typed. Other kinds are tested and left as they are.
void checarItem(TnkxParamItem& item, const TipoParametro& t) {
    const QString texto = item.AsString().trimmed();
    switch (t.especie) {
    case Especie::Data:
    case Especie::MesAno: {
        QDate d;
        // The conversion comes first, so the year is read only from a date that was understood.
        // Years 1900 and 2099 themselves are accepted.
        if (!nConversao::paraData(texto, &d) || d.year() < 1900 || d.year() > 2099)
            recusar(item, texto, QStringLiteral("não é uma data válida"));
        return;
    }
    case Especie::Inteiro: {
        if (!t.multiplo) {
            qint64 n = 0;
            if (!nConversao::paraInt64(texto, &n))
                recusar(item, texto, QStringLiteral("não é um valor inteiro válido"));
            checarInteiro(item, t, texto, n);
            return;
        }
        // Tested before parsing, so that a text of separators alone gets its own message.
        if (semCodigos(texto))
            recusar(item, texto, QStringLiteral("não contém nenhum código"));
        QList<ItemFiltro> faixas;
        // The parser's general exception is turned into an EnParam, which carries the item
        // concerned.
        try {
            faixas = ParseSelecao(texto, TipoFiltro::Numerico);
        } catch (const nException&) {
            recusar(item, texto,
                    QStringLiteral("não é uma seleção válida; informe códigos separados por \";\" e intervalos com \"-\", por exemplo 1;3-5;9"));
        }
        // Both ends of a range must fit: with a maximum of 9999, "5-20000" is refused for its end.
        // For a single code the two are the same.
        for (const ItemFiltro& f : faixas) {
            checarInteiro(item, t, f.inicio, f.inicio.toLongLong());
            checarInteiro(item, t, f.fim, f.fim.toLongLong());
        }
        return;
    }
    case Especie::Valor: {
        double v = 0;
        if (!nConversao::paraDouble(texto, &v))
            recusar(item, texto, QStringLiteral("não é um valor numérico válido"));
        // A limit of 0 means none. The comparison is strict and ignores the sign: with a limit of
        // 100, 99.99 and -99.99 pass while 100 does not.
        if (t.limite > 0 && std::fabs(v) >= t.limite)
            recusar(item, texto, QStringLiteral("está fora da faixa permitida"));
        return;
    }
    case Especie::SimNao: {
        static const QStringList aceitos = {QStringLiteral("S"),   QStringLiteral("N"),    QStringLiteral("SIM"),  QStringLiteral("NAO"),
                                            QStringLiteral("NÃO"), QStringLiteral("1"),    QStringLiteral("0"),    QStringLiteral("T"),
                                            QStringLiteral("F"),   QStringLiteral("TRUE"), QStringLiteral("FALSE")};
        if (!aceitos.contains(texto.toUpper()))
            recusar(item, texto, QStringLiteral("não é Sim nem Não"));
        return;
    }
    case Especie::Lista: {
        if (!t.multiplo) {
            const auto v = valorDaLista(t.lista, texto);
            if (!v)
                recusar(item, texto, QStringLiteral("não é um dos valores da lista (%1)").arg(valoresDaLista(t.lista)));
            // Compared with the untrimmed text, so " 1" is stored as "1" too; an item that already
            // holds the listed value is not set again.
            if (*v != item.AsString())
                item.SetAsString(*v);
            return;
        }
        QStringList valores;
        // Only the semicolon separates here, so a comma stays part of a value. With 1 and 2
        // listed, "01; ;2" is stored as "1;2".
        for (const QString& parte : texto.split(u';')) {
            if (parte.trimmed().isEmpty())
                continue;
            const auto v = valorDaLista(t.lista, parte);
            if (!v)
                recusar(item, parte.trimmed(), QStringLiteral("não é um dos valores da lista (%1)").arg(valoresDaLista(t.lista)));
            valores << *v;
        }
        if (valores.isEmpty())
            recusar(item, texto, QStringLiteral("não contém nenhum valor"));
        if (valores.join(u';') != item.AsString())
            item.SetAsString(valores.join(u';'));
        return;
    }
    case Especie::Texto:
        if (t.multiplo && semCodigos(texto))
            recusar(item, texto, QStringLiteral("não contém nenhum código"));
        // The length is measured on the text as stored, outer blanks included, not on the trimmed
        // copy. Zero means no limit.
        if (item.tamanhoMaximo > 0 && item.AsString().size() > item.tamanhoMaximo)
            recusar(item, texto, QStringLiteral("tem mais de %1 caracteres").arg(item.tamanhoMaximo));
        return;
    }
}

}  // namespace

// The first rule that applies decides: file, folder or memo controls, then a value list, then the
// item's own control, then the dictionary's control, and last its data type.
TipoParametro TipoDoItem(const TnkxParamItem& item) {
    TipoParametro t;
    const QString dic = item.dicionario.trimmed().toUpper();
    const QString alias = item.alias().toUpper();
    // The alias counts only for an item without a dictionary name, so one called pCodigoEmpresa
    // but tied to another entry is not a company.
    t.empresa = dic == u"CODIGOEMPRESA" || (dic.isEmpty() && alias == u"PCODIGOEMPRESA");
    t.estab = dic == u"CODIGOESTAB" || (dic.isEmpty() && alias == u"PCODIGOESTAB");
    std::optional<TnDefinicao> d;
    if (!dic.isEmpty())
        d = TnDicionario::Entrada(dic);
    // An item recognised by its alias alone still gets the digits and limits of the standard
    // entry.
    if (!d && (t.empresa || t.estab))
        d = TnDicionario::Entrada(t.empresa ? QStringLiteral("CODIGOEMPRESA") : QStringLiteral("CODIGOESTAB"));

    // Settled first, so that a path or memo text is not held to the list or number rules of its
    // dictionary entry.
    if (controleDeArquivoOuTexto(item, d)) {
        t.empresa = t.estab = false;
        return t;
    }

    // The item's own list replaces the dictionary's; the two are not merged.
    const QString textoLista = !item.nomeValor.trimmed().isEmpty() ? item.nomeValor : (d ? d->nomesValores : QString());
    // The "Filter" entry is left out of the accepted values. If nothing else remains, the item is
    // typed by its control as if it had no list.
    for (const TnNomeValor& nv : TnDefinicao::ParseNomesValores(textoLista))
        if (nv.nome.trimmed().compare(QLatin1String("Filter"), Qt::CaseInsensitive) != 0)
            t.lista << nv;
    if (!t.lista.isEmpty()) {
        t.especie = Especie::Lista;
        t.multiplo = item.selecaoMultipla || item.controle == C::CheckList || item.controle == C::CheckListHorizontal
                     || (item.controle == C::Padrao && d && (d->controle == K::CheckList || d->controle == K::CheckListHorizontal));
        // A listed value is already limited by its list, so it is not looked up in the database as
        // well.
        t.empresa = t.estab = false;
        return t;
    }

    switch (item.controle) {
    case C::Data: t.especie = Especie::Data; break;
    case C::MesAno: t.especie = Especie::MesAno; break;
    case C::Inteiro: t.especie = Especie::Inteiro; break;
    case C::Valor: t.especie = Especie::Valor; break;
    case C::SimNao: t.especie = Especie::SimNao; break;
    default:
        if (!d)
            break;
        // The dictionary's control goes before its data type: an Integer shown as a check box is a
        // yes/no, not a number.
        if (d->controle == K::Data)
            t.especie = Especie::Data;
        else if (d->controle == K::MesAno)
            t.especie = Especie::MesAno;
        else if (d->controle == K::CheckBox)
            t.especie = Especie::SimNao;
        else
            switch (d->tipo) {
            case T::Date:
            case T::DateTime: t.especie = Especie::Data; break;
            case T::SmallInt:
            case T::Integer:
            case T::LargeInt: t.especie = Especie::Inteiro; break;
            case T::Float:
            case T::Currency:
            case T::Decimal: t.especie = Especie::Valor; break;
            case T::Logico: t.especie = Especie::SimNao; break;
            default: break;
            }
        break;
    }
    if (t.especie == Especie::Inteiro)
        faixaInteira(t, d);
    // The limit comes from the digits before the decimal point: 4 digits with 2 decimals give
    // 10^2, so values must stay below 100.
    if (t.especie == Especie::Valor && d && d->digitos > d->decimais && d->digitos - d->decimais <= 18)
        t.limite = std::pow(10.0, d->digitos - d->decimais);
    // The database lookup works on whole numbers, so the two flags survive only for integers. This
    // stands after faixaInteira, which still reads them.
    if (t.especie != Especie::Inteiro)
        t.empresa = t.estab = false;
    // Dates, amounts and yes/no items stay single even when the item asks for multiple selection.
    t.multiplo = item.selecaoMultipla && (t.especie == Especie::Inteiro || t.especie == Especie::Texto);
    t.filtro = t.especie == Especie::Inteiro ? TipoFiltro::Numerico : TipoFiltro::Texto;
    return t;
}

// Makes a typed value fit for a message: line breaks and tabs become spaces, and beyond 60
// characters the rest is replaced by an ellipsis. Exactly 60 are shown whole.
QString Eco(const QString& valor) {
    QString v = valor;
    v.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
    constexpr int limite = 60;
    return v.size() > limite ? v.left(limite) + QChar(0x2026) : v;
}

void Checar(TnkxPowerParam& params, Connection* conn, int empresaSessao, int estabSessao) {
    for (TnkxParamItem* item : params.ItensOrdenados()) {
        // Asked at each item's turn, after earlier list items were rewritten, so an enabling
        // expression that reads one of them sees the listed value.
        if (!item->Habilitado() || item->Vazio())
            continue;  // a disabled item is not read, an empty one is the required check's
        const TipoParametro t = TipoDoItem(*item);
        checarItem(*item, t);
        // Comes after checarItem because the lookup needs codes that can be read. With a null
        // connection only the form of the text is checked, not whether the code exists.
        if (conn && (t.empresa || t.estab))
            checarCadastro(params, *item, t, *conn, empresaSessao, estabSessao);
    }
}

}  // namespace ChecagemParametros
