import { CalendarDays, CreditCard, PawPrint, Search, UserCheck, UserPlus, type LucideIcon } from 'lucide-react';

interface QuickAction {
  label: string;
  icon: LucideIcon;
  /** The route it opens; the search opens the command palette instead. */
  path?: string;
  primary?: boolean;
}

const quickActions: readonly QuickAction[] = [
  { label: 'New Appointment', icon: CalendarDays, path: '/schedule?action=new', primary: true },
  { label: 'New Client', icon: UserPlus, path: '/clients?action=new' },
  { label: 'New Pet', icon: PawPrint, path: '/pets?action=new' },
  { label: 'Check In', icon: UserCheck, path: '/check-in' },
  { label: 'Checkout', icon: CreditCard, path: '/checkout' },
  { label: 'Search', icon: Search },
];

interface QuickActionsProps {
  onNavigate: (path: string) => void;
  onSearch: () => void;
}

/** The desk's most common starts, one press away. */
export function QuickActions({ onNavigate, onSearch }: QuickActionsProps) {
  return (
    <section className="quick-actions" aria-label="Quick actions">
      {quickActions.map(({ label, icon: Icon, path, primary }) => (
        <button
          key={label}
          type="button"
          className={`button button--large${primary ? ' button--primary' : ''}`}
          onClick={() => (path === undefined ? onSearch() : onNavigate(path))}
        >
          <Icon size={17} aria-hidden="true" />
          {label}
        </button>
      ))}
    </section>
  );
}
