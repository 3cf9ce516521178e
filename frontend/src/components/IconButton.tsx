import type { ButtonHTMLAttributes, ReactNode } from 'react';

interface IconButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'aria-label' | 'title'> {
  label: string;
  tone?: 'default' | 'quiet';
  children: ReactNode;
}

/** A square icon action whose accessible label and tooltip are both `label`. */
export function IconButton({ label, tone = 'default', className, type = 'button', children, ...rest }: IconButtonProps) {
  const classes = ['icon-button', `icon-button--${tone}`, className].filter(Boolean).join(' ');
  return (
    <button {...rest} type={type} className={classes} aria-label={label} title={label}>
      {children}
    </button>
  );
}
