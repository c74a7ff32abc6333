#pragma once
// The message tree of a process screen and the plain message list. Lines have a kind (0 error or
// cancellation, 1 warning, 2 skipped, 4 notice, 5 success) or none; a line may hold lines under it.
// A tree is shared: a driven process writes into its driver's tree, and the base package's channel
// ControleMensagem writes into whichever tree is bound to it.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace TipoMsg {
constexpr int Nenhum = -1;  // plain line
constexpr int Erro = 0;
constexpr int Aviso = 1;
constexpr int Ignorado = 2;  // an entry skipped by the run (a company without configuration); not an error
constexpr int Informacao = 4;
constexpr int Sucesso = 5;
}  // namespace TipoMsg

class TnMsgNode {
public:
    TnMsgNode(int tipo, QString texto, TnMsgNode* pai) : m_tipo(tipo), m_texto(std::move(texto)), m_pai(pai) {}

    int tipo() const { return m_tipo; }
    const QString& texto() const { return m_texto; }
    TnMsgNode* pai() const { return m_pai; }
    int nivel() const { return m_pai ? m_pai->nivel() + 1 : 0; }
    const std::vector<std::unique_ptr<TnMsgNode>>& filhos() const { return m_filhos; }
    int Count() const { return int(m_filhos.size()); }
    TnMsgNode& Filho(int i) const { return *m_filhos.at(std::size_t(i)); }

    bool expandido() const { return m_expandido; }
    void Expandir(bool e = true) { m_expandido = e; }
    bool iconErro() const { return m_iconErro; }
    void SetarIconErro(bool e = true) { m_iconErro = e; }
    // This line or one under it is an error (kind 0 or the error icon).
    bool TemErro() const;

private:
    friend class TnMsgTreeLista;
    int m_tipo;
    QString m_texto;
    TnMsgNode* m_pai;
    bool m_expandido = false;
    bool m_iconErro = false;
    std::vector<std::unique_ptr<TnMsgNode>> m_filhos;
};

// The shared list behind a tree (what GetMsgTreeLista hands out).
class TnMsgTreeLista {
public:
    TnMsgNode* Add(int tipo, const QString& texto, TnMsgNode* pai = nullptr);
    // Drops every line: a failed run calls it before rolling back, since the work its lines
    // reported is undone; the error that follows is then the tree's only line.
    void Limpar() { m_raizes.clear(); }
    int Count() const { return int(m_raizes.size()); }
    TnMsgNode& Raiz(int i) const { return *m_raizes.at(std::size_t(i)); }
    bool TemErro() const;
    int ContarTipo(int tipo) const;  // lines of that kind, at any level
    QStringList Textos(int tipo) const;
    // One line per node: two blanks per level, a kind tag ("[ERRO] ", "[AVISO] ", "[IGNORADO] ",
    // "[INFO] ", "[OK] ", none for plain lines), " (!)" after a line with the error icon.
    QString Texto() const;

private:
    std::vector<std::unique_ptr<TnMsgNode>> m_raizes;
};
using ITreeMessager = TnMsgTreeLista;

// The plain list of Msg(kind, text).
class TnMsgLista {
public:
    struct Linha {
        int tipo;
        QString texto;
    };
    void Add(int tipo, const QString& texto) { m_linhas.push_back({tipo, texto}); }
    void Limpar() { m_linhas.clear(); }
    const std::vector<Linha>& linhas() const { return m_linhas; }
    bool TemErro() const;
    QString Texto() const;  // one line each, tags as in the tree

private:
    std::vector<Linha> m_linhas;
};

QString TagTipoMsg(int tipo);

// The base package's message channel: services write through it into the tree the running process
// bound. Without a bound tree (or after its owner is gone) the lines are dropped.
class TnControleMensagem {
public:
    void SetFraListaMensagemTree(const std::shared_ptr<TnMsgTreeLista>& tree) { m_tree = tree; }
    std::shared_ptr<TnMsgTreeLista> FraListaMensagemTree() const { return m_tree.lock(); }
    TnMsgNode* AddMensagem(int tipo, const QString& texto, TnMsgNode* pai = nullptr);
    // The extra texts of the base package's calls, when not empty, go as plain lines under the line.
    TnMsgNode* AddConfirmacao(const QString& texto, const QString& extra1 = {}, const QString& extra2 = {});
    TnMsgNode* AddErro(const QString& texto, const QString& extra1 = {}, const QString& extra2 = {});
    TnMsgNode* AddAviso(const QString& texto, const QString& extra1 = {}, const QString& extra2 = {});
    TnMsgNode* AddInformacao(const QString& texto, const QString& extra1 = {}, const QString& extra2 = {});

private:
    TnMsgNode* add(int tipo, const QString& texto, const QString& e1, const QString& e2);
    std::weak_ptr<TnMsgTreeLista> m_tree;
};

TnControleMensagem& ControleMensagem();
