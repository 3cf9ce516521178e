import type { ReactNode } from 'react';

interface LoadingPanelProps {
  message?: string;
  children?: ReactNode;
}

/** The start-up and lazy-screen placeholder: one status region with its message. */
export function LoadingPanel({ message = 'Opening Tolvane…', children }: LoadingPanelProps) {
  return (
    <div className="loading-panel" role="status">
      <p className="loading-panel__message">{message}</p>
      {children}
    </div>
  );
}
