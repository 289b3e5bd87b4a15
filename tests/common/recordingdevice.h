/*
 * Gives a test a paint device whose engine draws nothing and only collects the string of each text
 * item a QPainter draws on it, so texts() lists what a page shows in drawing order. The device
 * reports fixed metrics at 300 dpi, and its one engine lives as long as the device.
 */
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>

// A 300 dpi A4 paint device that keeps the strings drawn on it, so a test can
// read what a page shows without looking at pixels.
class RecordingDevice : public QPaintDevice
{
public:
    // QPainter asks for the engine through this const call, which is why m_engine is mutable;
    // every painter opened on this device shares the one engine and its list of texts.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    // QPainter and text layout size their work from these values; a metric not listed here falls
    // through to 0.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 3508;
        case PdmHeight:
            return 3508;
        case PdmWidthMM:
        case PdmHeightMM:
            return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 300;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        // Declaring every feature lets QPainter hand its calls straight to this engine rather than
        // emulating them.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        // Only text is kept: pixmaps, paths and polygons are accepted above and dropped, so
        // texts() holds nothing but the strings drawn.
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };
    mutable Engine m_engine;
};
