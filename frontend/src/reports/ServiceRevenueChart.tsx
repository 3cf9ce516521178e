import { Bar, BarChart, CartesianGrid, Tooltip, XAxis, YAxis } from 'recharts';
import { TruncatedText } from '../components/TruncatedText';
import { formatCents, formatWholeDollars } from '../helpers/money';
import type { BusinessReport } from '../repository/records';

type ServiceRevenue = BusinessReport['services'][number];

interface ServiceRevenueChartProps {
  services: readonly ServiceRevenue[];
}

const asMoney = (dollars: unknown) => formatCents(Math.round(Number(dollars) * 100));

/** The name axis's width, and the room its names have beside the tick marks. */
const nameAxisWidth = 118;
const nameWidth = nameAxisWidth - 12;
const nameHeight = 18;

interface NameTickProps {
  x?: number | string;
  y?: number | string;
  payload?: { value?: unknown };
}

/** A service's name on one line at its bar, cut with an ellipsis when long and whole on hover. */
function ServiceNameTick({ x = 0, y = 0, payload }: NameTickProps) {
  return (
    <foreignObject x={Number(x) - nameWidth} y={Number(y) - nameHeight / 2} width={nameWidth} height={nameHeight}>
      <TruncatedText className="report-chart__name" text={String(payload?.value ?? '')} />
    </foreignObject>
  );
}

/**
 * Horizontal bars of revenue in dollars, one per service: names on the left,
 * whole-dollar ticks below, dashed vertical grid lines, the figure as money on hover.
 */
export function ServiceRevenueChart({ services }: ServiceRevenueChartProps) {
  const rows = services.map((service) => ({ name: service.serviceName, revenue: service.revenueCents / 100 }));
  return (
    <div className="report-chart" role="img" aria-label="Service revenue chart">
      <BarChart
        responsive
        layout="vertical"
        data={rows}
        margin={{ top: 8, right: 24, bottom: 0, left: 12 }}
        style={{ width: '100%', height: '100%' }}
      >
        <CartesianGrid strokeDasharray="3 3" horizontal={false} />
        <XAxis type="number" tickFormatter={formatWholeDollars} allowDecimals={false} fontSize={12} />
        <YAxis type="category" dataKey="name" width={nameAxisWidth} fontSize={12} interval={0} tick={ServiceNameTick} />
        <Tooltip formatter={asMoney} separator=": " cursor={{ fillOpacity: 0.08 }} />
        <Bar dataKey="revenue" name="Revenue" fill="var(--accent-primary)" radius={[0, 5, 5, 0]} isAnimationActive={false} />
      </BarChart>
    </div>
  );
}
