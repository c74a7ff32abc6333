/*
 * Turns shortcut codes and texts into one key text, and holds the menu actions with the list that
 * owns them. Both nAtalhoTexto overloads name the key first and then pass it to montar, so equal
 * shortcuts come out spelled alike whichever way they were given. An action builds its menu path
 * from its category and caption, and runs its own handler or the menu's default. TnActionAbrir
 * also pairs fields of a row with names in the class it opens.
 */
#include "menu/Action.h"

#include "core/Exceptions.h"
#include "menu/Menu.h"

#include <QHash>

namespace {

// Digit and letter codes equal their characters, so they convert directly. An unlisted code gives
// an empty name, which montar turns into no shortcut at all.
QString nomeTeclaVirtual(int vk) {
    if (vk >= 0x30 && vk <= 0x39)
        return QString(QChar(vk));
    if (vk >= 0x41 && vk <= 0x5A)
        return QString(QChar(vk));
    // Keypad digits give the same text as the main row: 0x65 becomes "5".
    if (vk >= 0x60 && vk <= 0x69)
        return QString(QChar(u'0' + (vk - 0x60)));
    // F1 is 0x70, so subtracting 0x6F gives the number: 0x74 becomes "F5".
    if (vk >= 0x70 && vk <= 0x87)
        return QStringLiteral("F%1").arg(vk - 0x6F);
    switch (vk) {
    case 0x08: return QStringLiteral("Backspace");
    case 0x09: return QStringLiteral("Tab");
    case 0x0D: return QStringLiteral("Return");
    case 0x1B: return QStringLiteral("Esc");
    case 0x20: return QStringLiteral("Space");
    case 0x21: return QStringLiteral("PgUp");
    case 0x22: return QStringLiteral("PgDown");
    case 0x23: return QStringLiteral("End");
    case 0x24: return QStringLiteral("Home");
    case 0x25: return QStringLiteral("Left");
    case 0x26: return QStringLiteral("Up");
    case 0x27: return QStringLiteral("Right");
    case 0x28: return QStringLiteral("Down");
    case 0x2D: return QStringLiteral("Ins");
    case 0x2E: return QStringLiteral("Del");
    default: return {};
    }
}

QString nomeTeclaTexto(const QString& t) {
    static const QHash<QString, QString> nomes{
        {QStringLiteral("ENTER"), QStringLiteral("Return")},
        {QStringLiteral("RETURN"), QStringLiteral("Return")},
        {QStringLiteral("ESC"), QStringLiteral("Esc")},
        {QStringLiteral("ESCAPE"), QStringLiteral("Esc")},
        {QStringLiteral("DEL"), QStringLiteral("Del")},
        {QStringLiteral("DELETE"), QStringLiteral("Del")},
        {QStringLiteral("INS"), QStringLiteral("Ins")},
        {QStringLiteral("INSERT"), QStringLiteral("Ins")},
        {QStringLiteral("PGUP"), QStringLiteral("PgUp")},
        {QStringLiteral("PAGEUP"), QStringLiteral("PgUp")},
        {QStringLiteral("PGDN"), QStringLiteral("PgDown")},
        {QStringLiteral("PGDOWN"), QStringLiteral("PgDown")},
        {QStringLiteral("PAGEDOWN"), QStringLiteral("PgDown")},
        {QStringLiteral("BKSP"), QStringLiteral("Backspace")},
        {QStringLiteral("BACKSPACE"), QStringLiteral("Backspace")},
        {QStringLiteral("SPACE"), QStringLiteral("Space")},
        {QStringLiteral("TAB"), QStringLiteral("Tab")},
        {QStringLiteral("HOME"), QStringLiteral("Home")},
        {QStringLiteral("END"), QStringLiteral("End")},
        {QStringLiteral("LEFT"), QStringLiteral("Left")},
        {QStringLiteral("UP"), QStringLiteral("Up")},
        {QStringLiteral("RIGHT"), QStringLiteral("Right")},
        {QStringLiteral("DOWN"), QStringLiteral("Down")},
    };
    const QString up = t.trimmed().toUpper();
    // Must come before the F-key test, so that a lone "F" is the letter.
    if (up.size() == 1 && up.front().isLetterOrNumber())
        return up;
    if (up.size() >= 2 && up.front() == u'F') {
        bool ok = false;
        const int n = up.mid(1).toInt(&ok);
        // A number out of range, as in "F25", falls through to the table, which has no such entry
        // and yields empty.
        if (ok && n >= 1 && n <= 24)
            return QStringLiteral("F%1").arg(n);
    }
    return nomes.value(up);
}

// The fixed order here is what makes "Shift+Ctrl+I" and "Ctrl+Shift+I" the same text. Modifiers
// without a key give empty.
QString montar(bool ctrl, bool alt, bool shift, const QString& tecla) {
    if (tecla.isEmpty())
        return {};
    QString s;
    if (ctrl)
        s += QStringLiteral("Ctrl+");
    if (alt)
        s += QStringLiteral("Alt+");
    if (shift)
        s += QStringLiteral("Shift+");
    return s + tecla;
}

}  // namespace

QString nAtalhoTexto(int codigo) {
    if (codigo <= 0)
        return {};
    // The low byte is the key and the high bits are modifiers: 0x6074 is 0x4000 + 0x2000 + 0x74,
    // giving "Ctrl+Shift+F5".
    return montar(codigo & 0x4000, codigo & 0x8000, codigo & 0x2000, nomeTeclaVirtual(codigo & 0xFF));
}

QString nAtalhoTexto(const QString& texto) {
    QStringList partes = texto.split(u'+');
    if (texto.trimmed().endsWith(u'+'))  // "Ctrl++"
        return {};
    bool ctrl = false, alt = false, shift = false;
    // The last part is the key; whatever stands before it must be a modifier, and one unknown word
    // voids the whole text.
    const QString tecla = partes.isEmpty() ? QString() : partes.takeLast();
    for (const QString& p : partes) {
        const QString m = p.trimmed().toUpper();
        if (m == QLatin1String("CTRL") || m == QLatin1String("CONTROL"))
            ctrl = true;
        else if (m == QLatin1String("ALT"))
            alt = true;
        else if (m == QLatin1String("SHIFT"))
            shift = true;
        else
            return {};
    }
    return montar(ctrl, alt, shift, nomeTeclaTexto(tecla));
}

TnAction::TnAction(const QString& classe) : nomeClasse(classe) {
    if (!classe.isEmpty())
        name = QStringLiteral("act") + classe;
}

void TnAction::SetShortCut(int codigoDelphi) {
    m_atalhoCodigo = codigoDelphi;
    m_atalho = nAtalhoTexto(codigoDelphi);
}

void TnAction::SetShortCut(const QString& texto) {
    // Reset so that a code set earlier does not outlive the shortcut it belonged to.
    m_atalhoCodigo = 0;
    m_atalho = nAtalhoTexto(texto);
}

QStringList TnAction::caminho() const {
    QStringList out;
    for (const QString& p : category.split(u'\\'))
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out;
}

QString TnAction::captionLimpo() const {
    QString c = caption;
    // Doubled marks are parked as \x01 so that removing the single ones spares them: "Sal&var &&
    // Sair" becomes "Salvar & Sair".
    c.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    c.remove(u'&');
    c.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return c;
}

QString TnAction::menuPath() const {
    QStringList p = caminho();
    p << captionLimpo();
    return p.join(u'\\');
}

// A handler replaces the menu's default; the two never both run from here.
void TnAction::Execute() {
    if (onExecute)
        onExecute(*this);
    else
        Menu::ExecutarAction(*this);
}

// The base is built without a class so that the name stays the caller's own, letting several
// actions open one class under different names.
TnActionAbrir::TnActionAbrir(const QString& nome, Tipo t, const QString& classe) : TnAction(), tipo(t), classeAbrir(classe) {
    name = nome;
    nomeClasse = classe;
}

// Empty parts are dropped before pairing, so "A;;B" gives two names and a gap in only one list
// shifts its later pairs.
void TnActionAbrir::SetCampos(const QString& m, const QString& d) {
    camposMestre = m.split(u';', Qt::SkipEmptyParts);
    camposDetalhe = d.split(u';', Qt::SkipEmptyParts);
    for (QString& s : camposMestre)
        s = s.trimmed();
    for (QString& s : camposDetalhe)
        s = s.trimmed();
}

QList<QPair<QString, QVariant>> TnActionAbrir::valores(const QVariantMap& linha) const {
    Q_ASSERT(camposMestre.size() == camposDetalhe.size());
    QList<QPair<QString, QVariant>> out;
    // Where asserts are compiled out, lists of unequal length pair up to the shorter one.
    for (int i = 0; i < camposMestre.size() && i < camposDetalhe.size(); ++i) {
        const QString& campo = camposMestre.at(i);
        // The map's own lookup is case-sensitive, hence the scan over its keys.
        auto it = linha.constBegin();
        for (; it != linha.constEnd(); ++it)
            if (it.key().compare(campo, Qt::CaseInsensitive) == 0)
                break;
        if (it == linha.constEnd())
            throw nException(QStringLiteral("Campo %1 não encontrado para a ação %2.").arg(campo, captionLimpo()));
        out << qMakePair(camposDetalhe.at(i), it.value());
    }
    return out;
}

// Takes ownership; the pointer must not be null. The returned reference survives later additions,
// since the vector moves only the owning pointers, and ends with clear().
TnAction& TnActionList::Add(std::unique_ptr<TnAction> action) {
    Q_ASSERT(action);
    m_actions.push_back(std::move(action));
    return *m_actions.back();
}

TnAction& TnActionList::NovaAction(const QString& nomeClasse) { return Add(std::make_unique<TnAction>(nomeClasse)); }

// With a name shared by several modules, the action added first wins; the overload with a module
// tells them apart.
TnAction* TnActionList::Find(const QString& name) const {
    for (const auto& a : m_actions)
        if (a->name.compare(name, Qt::CaseInsensitive) == 0)
            return a.get();
    return nullptr;
}

TnAction* TnActionList::Find(const QString& name, int modulo) const {
    for (const auto& a : m_actions)
        if (a->modulo == modulo && a->name.compare(name, Qt::CaseInsensitive) == 0)
            return a.get();
    return nullptr;
}
