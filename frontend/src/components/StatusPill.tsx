import {
  AlertTriangle,
  CircleCheck,
  CircleDot,
  CircleX,
  Clock,
  PackageCheck,
  Scissors,
  UserCheck,
  type LucideIcon,
} from 'lucide-react';
import { appointmentStatusTable } from '../helpers/appointmentStatus';
import type { AppointmentStatus } from '../repository/records';

const looks: Readonly<Record<AppointmentStatus, { modifier: string; icon: LucideIcon }>> = {
  scheduled: { modifier: 'scheduled', icon: Clock },
  confirmed: { modifier: 'confirmed', icon: CircleCheck },
  arrived: { modifier: 'arrived', icon: CircleDot },
  checked_in: { modifier: 'checked-in', icon: UserCheck },
  in_progress: { modifier: 'in-progress', icon: Scissors },
  ready_for_pickup: { modifier: 'ready', icon: PackageCheck },
  completed: { modifier: 'completed', icon: CircleCheck },
  cancelled: { modifier: 'cancelled', icon: CircleX },
  no_show: { modifier: 'no-show', icon: AlertTriangle },
};

interface StatusPillProps {
  status: AppointmentStatus;
  compact?: boolean;
}

/** A visit's status as a coloured chip with its icon and label. */
export function StatusPill({ status, compact = false }: StatusPillProps) {
  const { modifier, icon: Icon } = looks[status];
  const className = `status-pill status-pill--${modifier}${compact ? ' status-pill--compact' : ''}`;
  return (
    <span className={className}>
      <Icon size={compact ? 12 : 13} aria-hidden="true" />
      {appointmentStatusTable[status].label}
    </span>
  );
}
