#pragma once
// The program's splash: its picture and the suite's other modules.
#include "gui/Formularios.h"

class TnRukSSplash : public TnFrmSplashZelmor {
    Q_OBJECT
public:
    explicit TnRukSSplash(const QPixmap& imagem);
    QStringList GetListaSplashItens() const override;
    static QPixmap imagemFundo();  // nImageFundo: 700 × 467
};
