#pragma once
// Headless implementations of the person behind the screen: scripted answers for tests, and the
// job runner's, where a question becomes a message line and takes the answer that lets the batch
// go on (the first affirmative caption, else the caller's default button).
#include "core/Dialogs.h"
#include "core/Progress.h"
#include "process/MsgTree.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// A question that the script did not expect, or an answer that does not fit it. Not an nException:
// no process boundary swallows it, so the test fails where it happened.
class PerguntaInesperada : public std::logic_error {
public:
    explicit PerguntaInesperada(const QString& texto) : std::logic_error(texto.toStdString()) {}
};

struct PerguntaFeita {
    enum Tipo { MessageDlg, ShowMessage, InputQuery, Grade };
    Tipo chamada = MessageDlg;
    QString texto;  // the question; for an input, the label
    TipoDialogo tipo = TipoDialogo::Confirmacao;
    QStringList botoes;  // the captions as the caller gave them
    int botaoPadrao = 0;
    QString titulo, dicionario, dica, valorInicial;  // inputs only
    int resposta = -1;  // the button index given back
};

class DialogosRoteirizados final : public Dialogs {
public:
    // Answers, in the order the questions will come.
    DialogosRoteirizados& Responder(const QString& caption);  // by the button's caption (trimmed, no case)
    DialogosRoteirizados& Responder(int botao);  // by 0-based index
    DialogosRoteirizados& ResponderEntrada(const QString& valor);
    DialogosRoteirizados& CancelarEntrada();
    // A grid dialog: `editar` changes the rows as the person would and says OK (true) or Cancel.
    DialogosRoteirizados& ResponderGrade(std::function<bool(TnClientDataSet&)> editar);

    int nMessageDlg(const QString& texto, TipoDialogo tipo, const QStringList& botoes, int botaoPadrao = 0) override;
    void nShowMessage(const QString& texto) override;  // recorded; needs no answer
    void nShowMessageTipo(const QString& texto, TipoDialogo tipo) override;  // recorded with its kind
    bool nInputQueryBox(const QString& dicionario, const QString& titulo, const QString& rotulo, const QString& dica, QString& valor) override;
    bool nDlgGrade(TnClientDataSet& dados, const QString& titulo, int largura, int altura) override;

    const std::vector<PerguntaFeita>& perguntas() const { return m_perguntas; }
    QStringList mensagens() const;  // texts given to nShowMessage
    int respostasPendentes() const { return int(m_respostas.size()); }

private:
    struct Resposta {
        enum Tipo { Caption, Indice, Entrada, Cancelar, Grade } tipo;
        QString texto;
        int indice = -1;
        std::function<bool(TnClientDataSet&)> grade;
    };
    Resposta proxima(const PerguntaFeita& p);
    std::deque<Resposta> m_respostas;
    std::vector<PerguntaFeita> m_perguntas;
};

class DialogosExecutorJobs final : public Dialogs {
public:
    // Lines go into this tree when set, else into the tree bound to ControleMensagem.
    void SetMsgTreeLista(const std::shared_ptr<TnMsgTreeLista>& tree) { m_tree = tree; }

    // A notice line with the question, and under it the answer taken.
    int nMessageDlg(const QString& texto, TipoDialogo tipo, const QStringList& botoes, int botaoPadrao = 0) override;
    void nShowMessage(const QString& texto) override;  // a notice line
    void nShowMessageTipo(const QString& texto, TipoDialogo tipo) override;  // an error or warning line by kind
    // Nobody can type: a warning line, and the input counts as cancelled.
    bool nInputQueryBox(const QString& dicionario, const QString& titulo, const QString& rotulo, const QString& dica, QString& valor) override;

    static int RespostaAutomatica(const QStringList& botoes, int botaoPadrao);

private:
    TnMsgNode* linha(int tipo, const QString& texto, TnMsgNode* pai = nullptr);
    std::weak_ptr<TnMsgTreeLista> m_tree;
};

// Counts what the rules tell it, for tests.
class ProgressoContador final : public Progress {
public:
    void iniciar(const QString& texto, int total) override;
    void avancar(int passos = 1) override {
        m_posicao += passos;
        ++m_avancos;
    }
    void setTexto(const QString& texto) override { m_textos << texto; }
    void setTextoParcial(const QString& texto) override { m_textosParciais << texto; }
    void finalizar() override {
        ++m_finalizacoes;
        m_ativo = false;
    }
    bool cancelado() const override { return m_cancelarApos >= 0 && m_posicao >= m_cancelarApos; }

    void CancelarApos(int passos) { m_cancelarApos = passos; }  // cancelled once this many steps were made
    int inicios() const { return m_inicios; }
    int total() const { return m_total; }
    int posicao() const { return m_posicao; }
    int avancos() const { return m_avancos; }
    int finalizacoes() const { return m_finalizacoes; }
    bool ativo() const { return m_ativo; }
    const QStringList& textos() const { return m_textos; }  // iniciar's and setTexto's, in order
    const QStringList& textosParciais() const { return m_textosParciais; }

private:
    int m_inicios = 0, m_total = 0, m_posicao = 0, m_avancos = 0, m_finalizacoes = 0, m_cancelarApos = -1;
    bool m_ativo = false;
    QStringList m_textos, m_textosParciais;
};

// The job runner's: silent, or one line per stage (each start and each new main text).
class ProgressoExecutorJobs final : public Progress {
public:
    using Saida = std::function<void(const QString& linha)>;
    explicit ProgressoExecutorJobs(bool porEtapa = false, Saida saida = {});
    void iniciar(const QString& texto, int total) override;
    void avancar(int = 1) override {}
    void setTexto(const QString& texto) override;
    void setTextoParcial(const QString&) override {}
    void finalizar() override {}

private:
    void escrever(const QString& texto);
    bool m_porEtapa;
    Saida m_saida;
    QString m_ultimo;
};
