// Status-bar panels as the voucher logic addresses them: numbered from 1,
// each with a key (compared ignoring case) and a text. A window adapts its
// own status bar to this; tests and windowless callers use ListaPaneles.
#pragma once

#include <QList>
#include <QString>

namespace vouchers {

class PanelesEstado {
public:
    virtual ~PanelesEstado() = default;
    virtual int Cantidad() const = 0;
    virtual QString Clave(int panel) const = 0;             // panel 1..Cantidad()
    virtual void SetTexto(int panel, const QString& texto) = 0;
};

// Panels kept in memory.
class ListaPaneles : public PanelesEstado {
public:
    struct Panel {
        QString clave, texto;
    };
    ListaPaneles() = default;
    explicit ListaPaneles(const QStringList& claves)
    {
        for (const QString& c : claves)
            paneles.append({c, QString()});
    }
    int Cantidad() const override { return static_cast<int>(paneles.size()); }
    QString Clave(int panel) const override { return Valido(panel) ? paneles[panel - 1].clave : QString(); }
    void SetTexto(int panel, const QString& texto) override
    {
        if (Valido(panel))
            paneles[panel - 1].texto = texto;
    }
    QString Texto(int panel) const { return Valido(panel) ? paneles[panel - 1].texto : QString(); }

    QList<Panel> paneles;

private:
    bool Valido(int panel) const { return panel >= 1 && panel <= paneles.size(); }
};

}  // namespace vouchers
