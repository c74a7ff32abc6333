/*
 * Holds a process's parameters as text, converts them on demand and reports edits through events.
 * A TnkxPowerParam owns the items and finds them by trimmed, upper-case alias; an item refers back
 * to its owner to evaluate expressions and fire events. Typed text waits in m_textoControle until
 * Confirmar moves it to m_valor and fires OnParamChange, while SetAsString sets both without an
 * event. For text that does not convert, the plain As readers give zero, false or a null date, and
 * the OuErro ones throw an EnParam.
 */
#include "process/PowerParam.h"

#include "core/Exceptions.h"
#include "fields/Dicionario.h"
#include "process/EnParam.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>

// Keeps the alias rather than the item, so the error can outlive it.
EnParam::EnParam(const TnkxParamItem& item, QString texto) : nException(std::move(texto)), m_alias(item.alias()) {}

namespace nConversao {

bool paraInt64(const QString& texto, qint64* out) {
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    // On failure `out` keeps its value, so callers preset their default.
    if (ok && out)
        *out = v;
    return ok;
}

bool paraDouble(const QString& texto, double* out) {
    QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    // "1.234,56" becomes 1234.56. Without a comma the dot is the decimal point, so "1234.5", as
    // SetAsFloat writes it, reads back unchanged.
    if (t.contains(u',')) {  // Brazilian: dots group thousands, the comma is the decimal point
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Refuses infinity and NaN, which Qt's parser accepts as text.
    if (!ok || !std::isfinite(v))
        return false;
    if (out)
        *out = v;
    return true;
}

bool paraData(const QString& texto, QDate* out) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    // The first format that fits wins. The month formats give the first day: 03/2024 becomes
    // 01/03/2024.
    static const char* const formatos[] = {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd", "MM/yyyy", "M/yyyy"};
    for (const char* f : formatos) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            // Qt puts two-digit years in the 1900s, so 24 reads as 1924 and becomes 2024, while 50
            // to 99 stay as read.
            if (qstrcmp(f, "dd/MM/yy") == 0 && d.year() < 1950)
                d = d.addYears(100);
            if (out)
                *out = d;
            return true;
        }
    }
    return false;
}

QString erroInteiro(const QString& texto) { return QStringLiteral("'%1' não é um valor inteiro válido").arg(texto); }
QString erroFloat(const QString& texto) { return QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(texto); }
QString erroData(const QString& texto) { return QStringLiteral("'%1' não é uma data válida").arg(texto); }

}  // namespace nConversao

namespace {
// A conversion error names the item by its caption, so that the person knows which field to mend.
[[noreturn]] void recusarConversao(const TnkxParamItem& item, const QString& motivo) {
    throw EnParam(item, item.Rotulo() + QStringLiteral(": ") + motivo);
}
}  // namespace

TnkxParamItem::TnkxParamItem(TnkxPowerParam& dono, QString alias) : m_dono(dono), m_alias(std::move(alias)) {}

bool TnkxParamItem::Habilitado() const {
    // The flag is tested first, so an expression cannot enable an item that the flag switches off.
    return m_habilitado && (expressaoHabilitado.trimmed().isEmpty() || m_dono.Avaliar(expressaoHabilitado));
}

bool TnkxParamItem::Requerido() const {
    if (requerido)
        return true;
    // The expression can only add the requirement. With no evaluator set, Avaliar answers true, so
    // a non-blank expression then makes the item required.
    return !expressaoRequerido.trimmed().isEmpty() && m_dono.Avaliar(expressaoRequerido);
}

void TnkxParamItem::SetAsString(const QString& valor) {
    m_valor = valor;
    // The control's text follows the value; otherwise the next Confirmar would take the old text
    // for an edit and write it back.
    m_textoControle = valor;
}

void TnkxParamItem::SetAsFloat(double v) { SetAsString(QLocale::c().toString(v, 'g', 15)); }

int TnkxParamItem::AsInteger() const {
    qint64 v = 0;
    // A number outside the int range gives 0 instead of a truncated value, as with 3000000000.
    return nConversao::paraInt64(m_valor, &v) && v >= INT_MIN && v <= INT_MAX ? int(v) : 0;
}

qint64 TnkxParamItem::AsInt64() const {
    qint64 v = 0;
    return nConversao::paraInt64(m_valor, &v) ? v : 0;
}

double TnkxParamItem::AsFloat() const {
    double v = 0;
    return nConversao::paraDouble(m_valor, &v) ? v : 0.0;
}

QDate TnkxParamItem::AsDate() const {
    QDate d;
    return nConversao::paraData(m_valor, &d) ? d : QDate();
}

QDateTime TnkxParamItem::AsDateTime() const {
    const QString t = m_valor.trimmed();
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    // A date alone counts as midnight of that day.
    const QDate d = AsDate();
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

bool TnkxParamItem::AsBoolean() const {
    const QString t = m_valor.trimmed().toUpper();
    return t == u"S" || t == u"SIM" || t == u"1" || t == u"TRUE" || t == u"T";
}

int TnkxParamItem::AsIntegerOuErro() const {
    qint64 v = 0;
    // Blank text fails too, so a caller that allows an empty item must test for it first.
    if (!nConversao::paraInt64(m_valor, &v) || v < INT_MIN || v > INT_MAX)
        recusarConversao(*this, nConversao::erroInteiro(m_valor));
    return int(v);
}

qint64 TnkxParamItem::AsInt64OuErro() const {
    qint64 v = 0;
    if (!nConversao::paraInt64(m_valor, &v))
        recusarConversao(*this, nConversao::erroInteiro(m_valor));
    return v;
}

double TnkxParamItem::AsFloatOuErro() const {
    double v = 0;
    if (!nConversao::paraDouble(m_valor, &v))
        recusarConversao(*this, nConversao::erroFloat(m_valor));
    return v;
}

QDate TnkxParamItem::AsDateOuErro() const {
    QDate d;
    if (!nConversao::paraData(m_valor, &d))
        recusarConversao(*this, nConversao::erroData(m_valor));
    return d;
}

void TnkxParamItem::Digitar(const QString& texto) {
    m_textoControle = texto;
    Confirmar();
}

void TnkxParamItem::Confirmar() {
    // Unchanged text fires nothing, so confirming twice gives one event.
    if (m_textoControle == m_valor)
        return;
    // Stored before the event, so the handler already reads the new value.
    m_valor = m_textoControle;
    m_dono.disparar(m_dono.OnParamChange, *this);
}

void TnkxParamItem::Sair() {
    // The change event comes before the exit event, which fires even when nothing was edited.
    Confirmar();
    m_dono.disparar(m_dono.OnParamExit, *this);
}

QList<QPair<QString, QString>> TnkxParamItem::ListaNomeValor() const {
    QList<QPair<QString, QString>> pares;
    for (const QString& parte : nomeValor.split(u';', Qt::SkipEmptyParts)) {
        // Only the first '=' splits: "A=x=y" gives name A and value x=y. An entry without one
        // serves as both name and value.
        const qsizetype eq = parte.indexOf(u'=');
        if (eq < 0)
            pares.append({parte.trimmed(), parte.trimmed()});
        else
            pares.append({parte.left(eq).trimmed(), parte.mid(eq + 1).trimmed()});
    }
    return pares;
}

QString TnkxParamItem::ValorDoNome(const QString& nome) const {
    for (const auto& [n, v] : ListaNomeValor())
        if (n.compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// Values must match in case, while ValorDoNome ignores it for names. With duplicates the first
// pair wins.
QString TnkxParamItem::NomeDoValor(const QString& valor) const {
    for (const auto& [n, v] : ListaNomeValor())
        if (v == valor.trimmed())
            return n;
    return {};
}

// "1; 2;;3" gives 1, 2 and 3, as blank pieces are dropped.
QStringList TnkxParamItem::ValoresMarcados() const {
    QStringList valores;
    for (const QString& v : m_valor.split(u';', Qt::SkipEmptyParts))
        if (!v.trimmed().isEmpty())
            valores << v.trimmed();
    return valores;
}

namespace {
// A function-local static exists from its first use, even when that comes from another static's
// initialisation.
TnkxPowerParam::Avaliador& avaliadorGlobal() {
    static TnkxPowerParam::Avaliador a;
    return a;
}
}  // namespace

TnkxPowerParam::TnkxPowerParam(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("nkxPowerParam")); }

TnkxPowerParam::~TnkxPowerParam() = default;

TnkxParamItem& TnkxPowerParam::Add(const QString& alias, const QString& caption, TnkxParamKind kind) {
    const QString chave = alias.trimmed().toUpper();
    // Tested only where Qt's assertions are compiled in, so a unique, non-blank alias is the
    // caller's duty.
    Q_ASSERT_X(!chave.isEmpty() && !m_porAlias.contains(chave), "TnkxPowerParam::Add", "alias vazio ou repetido");
    auto item = std::make_unique<TnkxParamItem>(*this, alias.trimmed());
    item->caption = caption;
    item->kind = kind;
    item->posicao = int(m_itens.size());
    TnkxParamItem& ref = *item;
    // Items live on the heap, so this pointer and the returned reference survive the growth of
    // m_itens and last until the item is removed.
    m_porAlias.insert(chave, &ref);
    m_itens.push_back(std::move(item));
    return ref;
}

TnkxParamItem* TnkxPowerParam::FindParam(const QString& alias) const { return m_porAlias.value(alias.trimmed().toUpper(), nullptr); }

TnkxParamItem& TnkxPowerParam::ParamByName(const QString& alias) const {
    if (auto* item = FindParam(alias))
        return *item;
    throw nException(QStringLiteral("Parâmetro '%1' não encontrado.").arg(alias));
}

bool TnkxPowerParam::Remove(const QString& alias) {
    TnkxParamItem* item = FindParam(alias);
    if (!item)
        return false;
    // The index entry goes first, since the erase destroys the item; references to it end there.
    m_porAlias.remove(alias.trimmed().toUpper());
    std::erase_if(m_itens, [item](const auto& p) { return p.get() == item; });
    return true;
}

std::vector<TnkxParamItem*> TnkxPowerParam::ItensOrdenados() const {
    std::vector<TnkxParamItem*> v;
    for (const auto& p : m_itens)
        v.push_back(p.get());
    // Positions can tie: with items at 0, 1 and 2, removing the first and adding another gives the
    // new one 2 as well. The stable sort keeps ties in insertion order.
    std::stable_sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->posicao < b->posicao; });
    return v;
}

void TnkxPowerParam::AplicarPadroes() {
    // Overwrites values already entered and fires no OnParamChange.
    for (const auto& p : m_itens)
        p->SetAsString(p->padrao);
}

void TnkxPowerParam::SetAvaliadorGlobal(Avaliador a) { avaliadorGlobal() = std::move(a); }

bool TnkxPowerParam::Avaliar(const QString& expressao) const {
    // The set's own evaluator wins over the global one.
    const Avaliador& a = m_avaliador ? m_avaliador : avaliadorGlobal();
    return a ? a(expressao, *this) : true;
}

void TnkxPowerParam::AddDataSet(const QString& chave, QObject* objeto) {
    // The QPointer turns null when the object is destroyed, so DataSet then returns null although
    // the key stays listed.
    m_dataSets.insert(chave.trimmed().toUpper(), QPointer<QObject>(objeto));
}

void TnkxPowerParam::RemoveDataSet(const QString& chave) { m_dataSets.remove(chave.trimmed().toUpper()); }

QObject* TnkxPowerParam::DataSet(const QString& chave) const {
    const QString c = chave.trimmed().toUpper();
    // This key is reserved: the set itself answers, even if an object was added under the name.
    if (c == u"NKXPOWERPARAM")
        return const_cast<TnkxPowerParam*>(this);
    return m_dataSets.value(c).data();
}

QStringList TnkxPowerParam::ChavesDataSets() const { return m_dataSets.keys(); }

void TnkxPowerParam::AddAction(const QString& nome, std::function<void()> acao) { m_actions.emplace(nome.trimmed().toUpper(), std::move(acao)); }

bool TnkxPowerParam::ExecutarAction(const QString& nome) {
    const auto it = m_actions.constFind(nome.trimmed().toUpper());
    // An action registered with an empty function counts as missing.
    if (it == m_actions.constEnd() || !*it)
        return false;
    const auto acao = *it;  // a copy: the action may replace itself
    acao();
    return true;
}

void TnkxPowerParam::disparar(const std::function<void(TnkxPowerParam&, TnkxParamItem&)>& evento, TnkxParamItem& item) {
    if (evento)
        evento(*this, item);
}
