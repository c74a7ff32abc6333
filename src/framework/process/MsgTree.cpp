/*
 * Keeps the message lines of a run as a tree or a flat list and answers queries by walking them.
 * Parents own their child nodes, while callers hold raw pointers that last until the tree is
 * cleared or destroyed. Counting, filtering and printing the tree share one walk, percorrer, which
 * visits a line before those under it. TnControleMensagem holds its tree weakly, so its add calls
 * return null when no tree is alive.
 */
#include "process/MsgTree.h"

bool TnMsgNode::TemErro() const {
    // The icon counts even on a line of another kind, and an error deep down marks each line above
    // it.
    if (m_tipo == TipoMsg::Erro || m_iconErro)
        return true;
    for (const auto& f : m_filhos)
        if (f->TemErro())
            return true;
    return false;
}

QString TagTipoMsg(int tipo) {
    switch (tipo) {
    case TipoMsg::Nenhum: return {};
    case TipoMsg::Erro: return QStringLiteral("[ERRO] ");
    case TipoMsg::Aviso: return QStringLiteral("[AVISO] ");
    case TipoMsg::Ignorado: return QStringLiteral("[IGNORADO] ");
    case TipoMsg::Informacao: return QStringLiteral("[INFO] ");
    case TipoMsg::Sucesso: return QStringLiteral("[OK] ");
    // A kind without a name shows its number: 3 gives [3].
    default: return QStringLiteral("[%1] ").arg(tipo);
    }
}

TnMsgNode* TnMsgTreeLista::Add(int tipo, const QString& texto, TnMsgNode* pai) {
    auto node = std::make_unique<TnMsgNode>(tipo, texto, pai);
    // Taken before the move empties the unique_ptr. A given `pai` must already belong to this
    // tree.
    TnMsgNode* ref = node.get();
    (pai ? pai->m_filhos : m_raizes).push_back(std::move(node));
    return ref;
}

bool TnMsgTreeLista::TemErro() const {
    for (const auto& r : m_raizes)
        if (r->TemErro())
            return true;
    return false;
}

namespace {
template <typename F>
void percorrer(const std::vector<std::unique_ptr<TnMsgNode>>& nodes, const F& f) {
    for (const auto& n : nodes) {
        f(*n);
        percorrer(n->filhos(), f);
    }
}
}  // namespace

int TnMsgTreeLista::ContarTipo(int tipo) const {
    int n = 0;
    percorrer(m_raizes, [&](const TnMsgNode& node) { n += node.tipo() == tipo; });
    return n;
}

QStringList TnMsgTreeLista::Textos(int tipo) const {
    QStringList t;
    percorrer(m_raizes, [&](const TnMsgNode& node) {
        if (node.tipo() == tipo)
            t << node.texto();
    });
    return t;
}

QString TnMsgTreeLista::Texto() const {
    QString out;
    percorrer(m_raizes, [&](const TnMsgNode& node) {
        // nivel() counts the lines above, so a line two levels down gets 4 blanks.
        out += QString(qsizetype(node.nivel()) * 2, u' ') + TagTipoMsg(node.tipo()) + node.texto();
        if (node.iconErro())
            out += QStringLiteral(" (!)");
        out += u'\n';
    });
    return out;
}

bool TnMsgLista::TemErro() const {
    // Only the kind decides here, as a flat line has no error icon.
    for (const auto& l : m_linhas)
        if (l.tipo == TipoMsg::Erro)
            return true;
    return false;
}

QString TnMsgLista::Texto() const {
    QString out;
    for (const auto& l : m_linhas)
        out += TagTipoMsg(l.tipo) + l.texto + u'\n';
    return out;
}

TnMsgNode* TnControleMensagem::AddMensagem(int tipo, const QString& texto, TnMsgNode* pai) {
    // The lock keeps the tree alive until the call ends.
    const auto tree = m_tree.lock();
    return tree ? tree->Add(tipo, texto, pai) : nullptr;
}

TnMsgNode* TnControleMensagem::add(int tipo, const QString& texto, const QString& e1, const QString& e2) {
    const auto tree = m_tree.lock();
    if (!tree)
        return nullptr;
    TnMsgNode* node = tree->Add(tipo, texto);
    for (const QString& e : {e1, e2})
        if (!e.isEmpty())
            tree->Add(TipoMsg::Nenhum, e, node);
    // The main line is returned, so the caller can hang more lines under it.
    return node;
}

TnMsgNode* TnControleMensagem::AddConfirmacao(const QString& t, const QString& e1, const QString& e2) {
    return add(TipoMsg::Sucesso, t, e1, e2);
}
TnMsgNode* TnControleMensagem::AddErro(const QString& t, const QString& e1, const QString& e2) { return add(TipoMsg::Erro, t, e1, e2); }
TnMsgNode* TnControleMensagem::AddAviso(const QString& t, const QString& e1, const QString& e2) { return add(TipoMsg::Aviso, t, e1, e2); }
TnMsgNode* TnControleMensagem::AddInformacao(const QString& t, const QString& e1, const QString& e2) {
    return add(TipoMsg::Informacao, t, e1, e2);
}

// One channel for the whole process, created at the first call.
TnControleMensagem& ControleMensagem() {
    static TnControleMensagem c;
    return c;
}
